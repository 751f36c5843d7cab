/*
 * Creates lobby accounts, checks log-ins against them and hands out the tickets that vouch for a
 * log-in. Accounts sit in a list, and a map from lower-case nick to list position serves look-ups,
 * so both must change together. A new account is validated, hashed, then inserted and written to
 * the file, with the insert undone if writing fails. A log-in finds the nick, compares the e-mail
 * and only then pays for the slow hash. The containers have no lock, so a call that changes a
 * CAccounts must not overlap another on it.
 */
#include "tools/LobbyServer/Accounts.h"

#include <crypt.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <sys/random.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include "Platform/Lobby/LobbyWire.h"

namespace lobby {

// crypt_gensalt_rn turns the method prefix, the cost and 16 fresh random bytes into a setting, and
// crypt_r hashes the password under it, so equal passwords get different hashes. A failed step
// gives an empty string, which AddUser refuses.
std::string HashPassword(const std::string& password, int cost) {
    char random[16] = {};
    if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) return {};
    char setting[CRYPT_GENSALT_OUTPUT_SIZE] = {};
    if (!crypt_gensalt_rn("$y$", static_cast<unsigned long>(cost), random, sizeof random, setting, sizeof setting))
        return {};
    auto data = std::make_unique<crypt_data>();
    std::memset(data.get(), 0, sizeof(crypt_data));
    const char* out = crypt_r(password.c_str(), setting, data.get());
    // crypt_r can report failure with a string starting with '*' instead of null. The result
    // points into data, so it must be copied before the wipe.
    std::string hash = out && out[0] != '*' ? out : "";
    std::memset(data.get(), 0, sizeof(crypt_data));  // the phrase passed through it
    return hash;
}

bool CheckPassword(const std::string& password, const std::string& hash) {
    auto data = std::make_unique<crypt_data>();
    std::memset(data.get(), 0, sizeof(crypt_data));
    // The stored hash doubles as the setting: crypt_r reads the method, cost and salt from its
    // front. Hashes made at another cost therefore still check after SetHashCost.
    const char* out = crypt_r(password.c_str(), hash.c_str(), data.get());
    const bool same = out && out[0] != '*' && std::strlen(out) == hash.size() &&
                      std::memcmp(out, hash.data(), hash.size()) == 0;
    std::memset(data.get(), 0, sizeof(crypt_data));
    return same;
}

namespace {

// The first '@' may be neither the first nor the last character: "a@b" passes, "@b" and "a@" do
// not. Tabs and line breaks must stay out because the address becomes one tab-separated field of a
// line in the accounts file.
bool ValidEmail(const std::string& email) {
    if (email.empty() || email.size() > LobbyWire::kMaxEmail) return false;
    const std::size_t at = email.find('@');
    if (at == std::string::npos || at == 0 || at + 1 == email.size()) return false;
    for (const char c : email) {
        const unsigned char b = static_cast<unsigned char>(c);
        if (b <= 0x20 || b >= 0x7F || c == '\t') return false;
    }
    return true;
}

}  // namespace

// Bytes outside A to Z stay as they are, whatever the locale. The keys of m_byNick have this form,
// so a look-up or erase there must fold the nick first.
std::string LowerAscii(const std::string& s) {
    std::string out = s;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Each byte gives two digits, high half first: 0xA7 becomes "a7", and 16 bytes make 32 characters.
// A short or failed read gives an empty string.
std::string RandomHex(std::size_t bytes) {
    std::string raw(bytes, '\0');
    if (getrandom(raw.data(), bytes, 0) != static_cast<ssize_t>(bytes)) return {};
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (const char c : raw) {
        out.push_back(digits[(static_cast<unsigned char>(c) >> 4) & 0xF]);
        out.push_back(digits[static_cast<unsigned char>(c) & 0xF]);
    }
    return out;
}

bool CAccounts::Load(const std::string& path, std::string* error) {
    // Kept before the file is opened, so a first start without a file still saves there later.
    m_path = path;
    std::ifstream in(path);
    if (!in) return true;  // a new file
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        SAccount a;
        std::string profile;
        // The first three fields end at a tab and the hash takes the rest of the line. A nick
        // already loaded in another letter case counts as a duplicate and stops the load.
        if (!std::getline(fields, profile, '\t') || !std::getline(fields, a.nick, '\t') ||
            !std::getline(fields, a.email, '\t') || !std::getline(fields, a.hash) || a.hash.rfind("$", 0) != 0 ||
            !LobbyWire::IsValidNick(a.nick) || m_byNick.count(LowerAscii(a.nick))) {
            if (error) *error = path + ": line " + std::to_string(number) + " is not an account";
            return false;
        }
        char* end = nullptr;
        const unsigned long id = std::strtoul(profile.c_str(), &end, 10);
        // strtoul stops at the first character that is not a digit, so "100000x" leaves end on the
        // x and is refused; "abc" gives 0, below the lowest id. The upper bound keeps the cast to
        // 32 bits from cutting the value.
        if (!end || *end != '\0' || id < 100000 || id > 0xFFFFFFFFul) {
            if (error) *error = path + ": line " + std::to_string(number) + " has a bad profile id";
            return false;
        }
        a.profile = static_cast<std::uint32_t>(id);
        m_byNick[LowerAscii(a.nick)] = m_accounts.size();
        m_accounts.push_back(std::move(a));
    }
    return true;
}

bool CAccounts::Save(std::string* error) const {
    if (m_path.empty()) return true;
    const std::string temp = m_path + ".tmp";
    // The message is built first because close and remove may change errno. An fd of -1 means
    // there is nothing left to close.
    auto fail = [&](const std::string& what, int fd) {
        if (error) *error = what + " " + temp + ": " + std::strerror(errno);
        if (fd >= 0) ::close(fd);
        std::remove(temp.c_str());
        return false;
    };
    std::ostringstream text;
    text << "# lobby accounts: profile, nick, e-mail, password hash (tab-separated)\n";
    for (const SAccount& a : m_accounts) text << a.profile << '\t' << a.nick << '\t' << a.email << '\t' << a.hash << '\n';
    const std::string bytes = text.str();
    // The hashes are for the server's eyes only, and the new file must be on the disk before it
    // replaces the old one: a crash leaves one or the other, never half of one.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return fail("cannot write", -1);
    // The mode given to open counts only when the file is created; a temporary file left by an
    // earlier run would otherwise keep its old mode.
    if (::fchmod(fd, 0600) != 0) return fail("cannot restrict", fd);
    // write may take fewer bytes than asked, so the loop goes on from done.
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail("cannot write", fd);
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) return fail("cannot flush", fd);
    if (::close(fd) != 0) return fail("cannot write", -1);
    if (std::rename(temp.c_str(), m_path.c_str()) != 0) return fail("cannot rename", -1);
    // The rename itself is kept only once the folder holding both names is flushed.
    const std::size_t slash = m_path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : m_path.substr(0, slash));
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0 || ::fsync(dir) != 0) {
        if (error) *error = "cannot flush the folder " + folder + ": " + std::strerror(errno);
        if (dir >= 0) ::close(dir);
        return false;
    }
    ::close(dir);
    return true;
}

int CAccounts::CheckNewUser(const std::string& nick, const std::string& email, const std::string& password,
                            std::string* text) const {
    auto say = [text](const char* t) {
        if (text) *text = t;
    };
    // The first failed check decides the code and text. say fills text, then the value after the
    // comma is returned.
    if (!LobbyWire::IsValidNick(nick)) return say("The nick is not valid"), kNewUserBadNick;
    if (password.empty() || password.size() > LobbyWire::kMaxPassword)
        return say("The password is not valid"), kNewUserBadPassword;
    if (!ValidEmail(email)) return say("The e-mail address is not valid"), kNewUserBadEmail;
    if (m_byNick.count(LowerAscii(nick))) return say("The nick is in use"), kNewUserNickInUse;
    return 0;
}

int CAccounts::AddUser(const std::string& nick, const std::string& email, const std::string& hash, std::string* text) {
    auto say = [text](const char* t) {
        if (text) *text = t;
    };
    // Checked again: another account of that nick may have been made while the hash was made.
    if (m_byNick.count(LowerAscii(nick))) return say("The nick is in use"), kNewUserNickInUse;
    if (hash.empty()) return say("The account could not be made"), kNewUserGeneral;
    SAccount a;
    // The new id is one above the highest in use, as loaded rows need not be in order. With
    // 100000, 100007 and 100003 it starts at 100004, and the loop raises it to 100008.
    a.profile = m_accounts.empty() ? 100000 : m_accounts.back().profile + 1;
    for (const SAccount& other : m_accounts)
        if (other.profile >= a.profile) a.profile = other.profile + 1;
    a.nick = nick;
    a.email = email;
    a.hash = hash;
    m_byNick[LowerAscii(nick)] = m_accounts.size();
    m_accounts.push_back(std::move(a));
    std::string error;
    // The new account is the last element, so erasing its key and popping the back restores both
    // containers without shifting another stored position.
    if (!Save(&error)) {
        m_byNick.erase(LowerAscii(nick));
        m_accounts.pop_back();
        return say("The account could not be kept"), kNewUserGeneral;
    }
    say("Account created");
    return 0;
}

int CAccounts::NewUser(const std::string& nick, const std::string& email, const std::string& password,
                       std::string* text) {
    if (const int code = CheckNewUser(nick, email, password, text); code != 0) return code;
    return AddUser(nick, email, HashPassword(password, m_hashCost), text);
}

int CAccounts::FindLogin(const std::string& nick, const std::string& email, const SAccount** found, std::string* text) const {
    auto say = [text](const char* t) {
        if (text) *text = t;
    };
    const SAccount* a = ByNick(nick);
    if (!a) return say("There is no account with this nick"), kLoginBadNick;
    if (LowerAscii(a->email) != LowerAscii(email)) return say("The e-mail address does not match"), kLoginBadEmail;
    // This points into m_accounts, whose elements may move when an account is added, so use it
    // before the next AddUser or copy what is needed.
    if (found) *found = a;
    return 0;
}

int CAccounts::Login(const std::string& nick, const std::string& email, const std::string& password,
                     std::uint32_t* profile, std::string* text) {
    const SAccount* a = nullptr;
    if (const int code = FindLogin(nick, email, &a, text); code != 0) return code;
    if (!CheckPassword(password, a->hash)) {
        if (text) *text = "The password is not correct";
        return kLoginBadPassword;
    }
    if (profile) *profile = a->profile;
    if (text) *text = "Logged in";
    return 0;
}

std::string CAccounts::IssueTicket(std::uint32_t profile) {
    std::string ticket = RandomHex(16);
    // A profile keeps only a few outstanding tickets.
    if (m_tickets.count(profile) >= 4) m_tickets.erase(profile);
    m_tickets.emplace(profile, ticket);
    return ticket;
}

bool CAccounts::HasTicket(std::uint32_t profile, const std::string& ticket) const {
    auto [first, last] = m_tickets.equal_range(profile);
    // An empty ticket matches nothing, so the empty string RandomHex gives on failure cannot pass
    // as proof.
    for (auto it = first; it != last; ++it)
        if (!ticket.empty() && it->second == ticket) return true;
    return false;
}

bool CAccounts::TakeTicket(std::uint32_t profile, const std::string& ticket) {
    auto [first, last] = m_tickets.equal_range(profile);
    for (auto it = first; it != last; ++it) {
        if (!ticket.empty() && it->second == ticket) {
            m_tickets.erase(it);
            return true;
        }
    }
    return false;
}

const CAccounts::SAccount* CAccounts::ByNick(const std::string& nick) const {
    auto it = m_byNick.find(LowerAscii(nick));
    return it == m_byNick.end() ? nullptr : &m_accounts[it->second];
}

const CAccounts::SAccount* CAccounts::ByProfile(std::uint32_t profile) const {
    for (const SAccount& a : m_accounts)
        if (a.profile == profile) return &a;
    return nullptr;
}

std::string CAccounts::EmailOf(const std::string& nickOrEmail) const {
    // A nick match wins over an address match; failing that, the first account in list order with
    // the address is taken.
    if (const SAccount* a = ByNick(nickOrEmail)) return a->email;
    const std::string wanted = LowerAscii(nickOrEmail);
    for (const SAccount& a : m_accounts)
        if (LowerAscii(a.email) == wanted) return a.email;
    return {};
}

}  // namespace lobby
