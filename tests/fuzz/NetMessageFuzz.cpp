// Fuzzes the message reader: the input is one received packet, handed to a client's or a server's
// dispatcher (the input's last byte picks which, and whether a campaign turn is being resolved).
// Each handler reads a field list fixed by its identifier with every coding of the protocol, drops
// the message when a read ran past its end, and otherwise writes what it read again and reads that
// back, which must give the same values. The invalid-identifier line must stay bounded.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "Net/NetMessages.h"
#include "Platform/Net/StringCompressor.h"

namespace {

// The enumerators double as numbers: FieldsOf computes them modulo kFieldKinds, so kFieldKinds has
// to stay last and a new kind goes in front of it, with a case in both ReadField and WriteField.
enum Field { kByte, kInt, kFloat, kBool, kVector, kCInt, kBlock, kCFloat, kLVector, kString, kFieldKinds };

// One slot for a value of whatever kind. Numbers are kept as raw bits, so the words a kind does
// not use stay zero and memcmp can compare all three. Comparing bits also lets a NaN equal itself,
// which a float comparison would refuse.
struct Value {
    std::uint32_t word[3] = {};
    std::string text;
    bool operator==(const Value& o) const { return std::memcmp(word, o.word, sizeof word) == 0 && text == o.text; }
};

// Derives the list from the identifier alone, so WriteSeeds can lay out a body that Handle will
// read with the same kinds. Identifier 26 gives 1 + 26 % 6 = 3 fields: 182 % 10 = 2 (kFloat), 185
// % 10 = 5 (kCInt) and 188 % 10 = 8 (kLVector). A list has one to six fields, and the step of 3
// modulo 10 keeps their kinds distinct.
std::vector<Field> FieldsOf(std::uint8_t id) {
    std::vector<Field> fields;
    for (int i = 0; i < 1 + id % 6; ++i) fields.push_back(static_cast<Field>((id * 7 + i * 3) % kFieldKinds));
    return fields;
}

std::uint32_t Bits(float f) {
    std::uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

bool ReadField(BitStream& in, Field field, Value& v) {
    switch (field) {
        case kByte: {
            std::uint8_t b = 0;
            if (!in.ReadByte(b)) return false;
            v.word[0] = b;
            return true;
        }
        case kInt: {
            std::int32_t i = 0;
            if (!in.ReadInt(i)) return false;
            v.word[0] = static_cast<std::uint32_t>(i);
            return true;
        }
        // Read as 32 plain bits and written back the same way, so no float conversion can alter a
        // NaN pattern.
        case kFloat: return in.ReadBitsOfValue(v.word[0], 32);
        case kBool: {
            bool b = false;
            if (!in.ReadBool(b)) return false;
            v.word[0] = b;
            return true;
        }
        case kVector: {
            float x = 0, y = 0, z = 0;
            if (!in.ReadVector(x, y, z)) return false;
            v.word[0] = Bits(x);
            v.word[1] = Bits(y);
            v.word[2] = Bits(z);
            return true;
        }
        case kCInt: return in.ReadCompressed(v.word[0]);
        case kBlock: {
            unsigned char b[6] = {};
            if (!in.ReadCompressedBlock(b, 6)) return false;
            // Six bytes fill word[0] and the first two bytes of word[1]; the rest keeps its
            // zeroes, which the comparison relies on.
            std::memcpy(v.word, b, 6);
            return true;
        }
        case kCFloat: {
            float f = 0;
            if (!in.ReadCompressedFloat(f)) return false;
            // Put as a negated range test so that a NaN, for which both comparisons are false,
            // aborts too.
            if (!(f >= -1.0f && f <= 1.0f)) std::abort();
            v.word[0] = Bits(f);
            return true;
        }
        case kLVector: {
            float x = 0, y = 0, z = 0;
            if (!in.ReadLengthVector(x, y, z)) return false;
            v.word[0] = Bits(x);
            v.word[1] = Bits(y);
            v.word[2] = Bits(z);
            return true;
        }
        case kString: {
            if (!StringCompressor::DecodeString(v.text, 40, in)) return false;
            if (v.text.size() > 40) std::abort();
            return true;
        }
        case kFieldKinds: break;
    }
    // Reached only for kFieldKinds, which the modulo in FieldsOf cannot produce.
    return false;
}

// The counterpart of ReadField: each kind must use the coding that ReadField expects, or the round
// trip in Handle aborts.
void WriteField(BitStream& out, Field field, const Value& v) {
    switch (field) {
        case kByte: out.WriteByte(static_cast<std::uint8_t>(v.word[0])); break;
        case kInt: out.WriteInt(static_cast<std::int32_t>(v.word[0])); break;
        case kFloat: out.WriteBitsOfValue(v.word[0], 32); break;
        case kBool: out.WriteBool(v.word[0] != 0); break;
        case kVector: {
            float f[3];
            std::memcpy(f, v.word, sizeof f);
            out.WriteVector(f[0], f[1], f[2]);
            break;
        }
        case kCInt: out.WriteCompressed(v.word[0]); break;
        case kBlock: out.WriteCompressedBlock(v.word, 6); break;
        // Used for the seeds only, since Handle leaves this kind out of its round trip.
        case kCFloat: {
            float f;
            std::memcpy(&f, &v.word[0], 4);
            out.WriteCompressedFloat(f);
            break;
        }
        case kLVector: break;  // lossy: not compared
        case kString: StringCompressor::EncodeString(v.text, 41, out); break;
        case kFieldKinds: break;
    }
}

void Handle(const NetPacket& packet) {
    const std::uint8_t id = NetPacketId(packet);
    const std::vector<Field> fields = FieldsOf(id);
    BitStream in = NetPacketReader(packet);
    std::vector<Value> values(fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // A failed read must consume nothing, even when a vector runs out at its last component.
        // The loop carries on after a failure, so later and perhaps shorter fields are tried on
        // the same remaining bits; ReadFailed is asked once, after the loop.
        const std::uint32_t before = in.GetReadOffset();
        if (!ReadField(in, fields[i], values[i]) && in.GetReadOffset() != before) std::abort();
    }
    if (in.GetReadOffset() > in.GetNumberOfBitsUsed()) std::abort();
    if (in.ReadFailed()) return;  // short: dropped before anything applies
    // A compressed float read back is not the float it came from; its coding is.
    BitStream again;
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i] != kLVector && fields[i] != kCFloat) WriteField(again, fields[i], values[i]);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // Must skip exactly the kinds the writing loop skipped, otherwise the reads fall out of
        // step with what was written.
        if (fields[i] == kLVector || fields[i] == kCFloat) continue;
        Value back;
        if (!ReadField(again, fields[i], back) || !(back == values[i])) std::abort();
    }
}

void WriteSeeds(fuzzsupport::SeedWriter& seeds) {
    for (int id = 0; id < 256; id += 5) {
        BitStream s = NetMessageBegin(static_cast<std::uint8_t>(id));
        for (const Field f : FieldsOf(static_cast<std::uint8_t>(id))) {
            Value v;
            // One value serves every kind, each taking the part it needs. For identifier 5 the
            // word is 5007: kInt writes it whole, kByte keeps 5007 % 256 = 143, and kCFloat sees a
            // tiny positive float, well inside -1 to 1.
            v.word[0] = static_cast<std::uint32_t>(id * 1000 + 7);
            v.word[1] = 3;
            v.text = "Player " + std::to_string(id);
            // Written here because WriteField emits nothing for this kind; without it the fields
            // after it would be read from the wrong place.
            if (f == kLVector) s.WriteLengthVector(1.0f, 2.0f, static_cast<float>(id));
            WriteField(s, f, v);
        }
        const std::string bytes(reinterpret_cast<const char*>(s.GetData()), s.GetNumberOfBytesUsed());
        // The appended byte is the mode that LLVMFuzzerTestOneInput takes from the end: 0 is a
        // client in a battle, 7 sets all three bits for a server in a campaign with the turn being
        // resolved.
        seeds.Add("id" + std::to_string(id) + "-client-battle", std::string(bytes) + '\x00');
        seeds.Add("id" + std::to_string(id) + "-server-campaign-resolving", std::string(bytes) + '\x07');
    }
    // The explicit length of 8 keeps the final zero byte, at which a plain C string would end.
    // Mode 6 is a client in a campaign with the turn being resolved.
    seeds.Add("timestamp", std::string("\x1a\x01\x02\x03\x04\x5d\x01\x00", 8) + '\x06');
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::MuteLog();
    fuzzsupport::WriteSeedsIfAsked(WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // With the mode at the end, the packet starts at the input's first byte. A one-byte input is
    // therefore an empty packet, which is still dispatched.
    const std::uint8_t mode = data[size - 1];
    const NetRole role = (mode & 1) ? NetRole::Server : NetRole::Client;
    const int kind = (mode & 2) ? kNetGameCampaign : kNetGameBattle;
    const bool resolving = (mode & 4) != 0;
    NetDispatcher dispatcher;
    for (const std::uint8_t id : NetHandledIds(role)) dispatcher.SetHandler(id, Handle);
    dispatcher.SetInvalidHandler([role](const NetPacket& packet, std::uint8_t) {
        const std::string line = NetInvalidIdLine(role, "fuzz", packet);
        // The bound is 200 + 64 * 4 = 456 characters, whatever the packet's size.
        if (line.size() > 200 + 64 * 4) std::abort();
        // Leaves out the line's last character; the others must be printable ASCII, 0x20 to 0x7E.
        // For an empty line size() - 1 wraps round, and substr still returns an empty string.
        for (const char c : line.substr(0, line.size() - 1))
            if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) std::abort();
    });
    NetPacket packet;
    packet.data.assign(data, data + size - 1);
    dispatcher.Dispatch(packet, kind, resolving);
    // The held copy replays once the turn is resolved.
    dispatcher.ReplayDeferred(false);
    return 0;
}
