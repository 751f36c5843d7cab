/*
 * Works out where a soldier's bones are in one frame of a clip, as angles and offsets kept by bone
 * name. SoldierPose turns the frame number into progress through the clip and a looping phase,
 * takes a starting posture, lets the clip's kind bend it or blend it with others, and may lay a
 * gesture on top. The small helpers either overwrite a bone's angles or add to them, so the order
 * of calls decides the result. No pose is carried from one frame to the next, so frames can be
 * asked for in any order.
 */
#include "tools/ModelGen/SoldierMotion.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

namespace modelgen {
namespace {

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

// The clamp lets callers pass times outside 0..1 to delay or shorten a move, as in (t - 0.5) * 3.
// The speed is zero at both ends: 0.25 gives 0.156, 0.5 gives 0.5.
float Smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}
float Lerp(float a, float b, float t) { return a + (b - a) * t; }
// 0 outside [a, b], rising to 1 in the middle.
float Bump(float x, float a, float b) {
    // Leaving early keeps the ends at exactly 0 and also covers an empty span, where a equals b
    // and the division below would fail.
    if (x <= a || x >= b) return 0.0f;
    return std::sin(std::numbers::pi_v<float> * (x - a) / (b - a));
}

// An empty name means the root, while "L Thigh" becomes "Bip01 L Thigh". A bone not yet in the
// pose is created by the lookup, so a misspelt name adds a new entry instead of failing.
BonePose& Bone(Pose& p, const std::string& name) { return p[name.empty() ? "Bip01" : "Bip01 " + name]; }
// Overwrites all three angles and leaves the bone's offset alone; the Add helpers below change one
// angle on top of what is there.
void Euler(Pose& p, const std::string& name, float x, float y, float z) { Bone(p, name).euler = {x, y, z}; }
void AddX(Pose& p, const std::string& name, float x) { Bone(p, name).euler[0] += x; }
void AddY(Pose& p, const std::string& name, float y) { Bone(p, name).euler[1] += y; }
void AddZ(Pose& p, const std::string& name, float z) { Bone(p, name).euler[2] += z; }

// Mixes angles and offsets axis by axis; t is not clamped, so callers keep it within 0..1. At 0
// the result is a, at 1 it is b.
Pose Blend(const Pose& a, const Pose& b, float t) {
    Pose out = a;
    // Gives the result the bones that only b has. In the loop below, a bone missing on one side
    // counts as a default BonePose there.
    for (const auto& [name, bone] : b) out[name];
    for (auto& [name, bone] : out) {
        const auto ia = a.find(name), ib = b.find(name);
        const BonePose pa = ia == a.end() ? BonePose{} : ia->second;
        const BonePose pb = ib == b.end() ? BonePose{} : ib->second;
        for (int i = 0; i < 3; ++i) {
            bone.euler[i] = Lerp(pa.euler[i], pb.euler[i], t);
            bone.move[i] = Lerp(pa.move[i], pb.move[i], t);
        }
    }
    return out;
}

// Both arms at once: left first; "out" swings an arm away from the body on both sides.
void Arms(Pose& p, float lx, float lout, float lfore, float rx, float rout, float rfore) {
    // The left arm gets the outward angle with its sign turned, so equal numbers on both sides
    // give a mirrored pose.
    Euler(p, "L UpperArm", lx, 0, -lout);
    Euler(p, "L Forearm", lfore, 0, 0);
    Euler(p, "R UpperArm", rx, 0, rout);
    Euler(p, "R Forearm", rfore, 0, 0);
}
// A leg: thigh swing (negative forwards), out, knee bend; the foot kept near level unless told.
void Leg(Pose& p, const char* side, float thigh, float out, float calf, float foot) {
    const std::string s = side;
    // Mirrors the outward angle as Arms does: an out of 4 is stored as -4 on the left thigh and 4
    // on the right.
    const float sign = s == "L" ? -1.0f : 1.0f;
    Euler(p, s + " Thigh", thigh, 0, sign * out);
    Euler(p, s + " Calf", calf, 0, 0);
    Euler(p, s + " Foot", foot, 0, 0);
}
void Root(Pose& p, float x, float y, float z, const Vec3& move) {
    Bone(p, "").euler = {x, y, z};
    Bone(p, "").move = move;
}

// Rifle held across the chest, ready.
void ReadyArms(Pose& p) { Arms(p, -45, -15, -80, -35, -8, -75); }
// Rifle at the shoulder, left hand under the barrel, head down to the sights.
void AimArms(Pose& p) {
    // The trunk turns by -12 and the head by 12 about the same axis, so he keeps looking ahead
    // over the rifle.
    Arms(p, -75, -25, -35, -40, -20, -95);
    Euler(p, "Spine1", 0, -12, 0);
    Euler(p, "Head", 8, 12, 0);
}

// Starts from a plain stand and lets the named posture overwrite parts of it, so each branch lists
// only what differs. An unknown name gives the stand; IsSoldierPosture is the place to catch it.
Pose Posture(const std::string& name) {
    Pose p;
    Root(p, 0, 0, 0, {0, 0, 0});
    Arms(p, 0, 4, -12, 0, 4, -12);
    Leg(p, "L", 0, 0, 0, 0);
    Leg(p, "R", 0, 0, 0, 0);
    if (name == "stand") return p;
    if (name == "steady") {
        Arms(p, 0, 1, -3, 0, 1, -3);
        Euler(p, "Spine1", -3, 0, 0);
        Euler(p, "Head", -2, 0, 0);
    } else if (name == "alert" || name == "crouch") {
        // A crouch doubles the angles of alert but quadruples the drop of the body, from 0.05 to
        // 0.2, because the height lost grows faster than the bend of the knees.
        const float deep = name == "crouch" ? 2.0f : 1.0f;
        Root(p, 0, 0, 0, {0, -0.05f * deep * deep, 0});
        Leg(p, "L", -15 * deep, 3, 28 * deep, -12 * deep);
        Leg(p, "R", -12 * deep, 3, 24 * deep, -12 * deep);
        Euler(p, "Spine", 8 * deep, 0, 0);
        ReadyArms(p);
        Euler(p, "Head", -5 * deep, 0, 0);
    } else if (name == "aim") {
        Leg(p, "L", -10, 6, 4, 6);
        Leg(p, "R", 8, 6, 2, -10);
        AimArms(p);
    } else if (name == "aimlow") {
        Leg(p, "L", -10, 6, 6, 4);
        Leg(p, "R", 8, 6, 4, -12);
        Arms(p, -35, -20, -70, -15, -10, -80);
        Euler(p, "Spine", 6, 0, 0);
    } else if (name == "kneel" || name == "aimkneel" || name == "work") {
        // Down on the right knee, the left shin upright.
        Root(p, 0, 0, 0, {0, -0.41f, 0});
        // The angles add up down the leg: -80 and 80 leave the left shin upright, while 10 and 80
        // lay the right shin flat along the ground.
        Leg(p, "L", -80, 4, 80, 0);
        Leg(p, "R", 10, 4, 80, 30);
        Euler(p, "Spine", 8, 0, 0);
        if (name == "kneel") ReadyArms(p);
        if (name == "aimkneel") AimArms(p);
        if (name == "work") {
            // Replaces the slighter lean of 8 set above for all three kneeling postures.
            Euler(p, "Spine", 30, 0, 0);
            Euler(p, "Spine1", 15, 0, 0);
            Arms(p, -55, -10, -45, -55, -10, -45);
            Euler(p, "Head", 20, 0, 0);
        }
    } else if (name == "prone" || name == "aimprone") {
        // Face down, the body along z, the head lifted to look ahead.
        Root(p, 88, 0, 0, {0, -0.83f, 0});
        Leg(p, "L", 0, 8, 6, 30);
        Leg(p, "R", 0, 8, 6, 30);
        // Neck and head together take back 55 of the root's 88, which lifts the face off the
        // ground. The aiming variant below raises the head by 10 more.
        Euler(p, "Neck", -30, 0, 0);
        Euler(p, "Head", -25, 0, 0);
        if (name == "prone") Arms(p, -140, -15, -50, -130, -15, -70);
        if (name == "aimprone") {
            Arms(p, -160, -10, -20, -150, -12, -55);
            Euler(p, "Head", -35, 8, 0);
        }
    } else if (name == "sit") {
        Root(p, 0, 0, 0, {0, -0.45f, 0});
        // Thigh and calf cancel out, so the shins hang straight down from level thighs.
        Leg(p, "L", -88, 4, 88, 0);
        Leg(p, "R", -88, 4, 88, 0);
        Arms(p, -20, 6, -50, -20, 6, -50);
    } else if (name == "ground") {
        Root(p, 0, 0, 0, {0, -0.8f, 0});
        Leg(p, "L", -80, 10, 55, -20);
        Leg(p, "R", -80, 10, 55, -20);
        Euler(p, "Spine", 12, 0, 0);
        Arms(p, -40, 10, -70, -40, 10, -70);
    } else if (name == "slumped") {
        // Dead across a window sill: the trunk folded forwards, the arms hanging.
        Root(p, 0, 0, 0, {0, -0.08f, 0.12f});
        Leg(p, "L", -12, 2, 24, 0);
        Leg(p, "R", -10, 2, 20, 0);
        Euler(p, "Spine", 40, 0, 0);
        Euler(p, "Spine1", 28, 0, 0);
        Euler(p, "Spine2", 15, 0, 0);
        Euler(p, "Head", 25, 20, 0);
        Arms(p, -75, 10, -10, -85, 6, -5);
    } else if (name == "hatch") {
        // Up to the chest out of a hatch, the hands on its rim.
        Arms(p, -30, 30, -60, -30, 30, -60);
        Euler(p, "Spine", 4, 0, 0);
    } else if (name == "cover") {
        // Back to a wall, the rifle upright at the chest.
        Euler(p, "Spine1", -4, 0, 0);
        Arms(p, -35, -10, -110, -20, -5, -95);
        Euler(p, "Head", -6, 0, 0);
    }
    return p;
}

// Where a falling body comes to rest.
Pose DeadPose(const std::string& fall) {
    Pose p = Posture("stand");
    if (fall == "front") {
        Root(p, 90, 0, 0, {0, -0.85f, 0.35f});
        Arms(p, -120, 40, -20, -110, 45, -30);
        Euler(p, "Neck", -10, 0, 0);
        Euler(p, "Head", 0, 60, 0);
        Leg(p, "L", 0, 10, 10, 40);
        Leg(p, "R", 0, 14, 25, 40);
    } else if (fall == "back") {
        Root(p, -90, 0, 0, {0, -0.85f, -0.35f});
        Arms(p, -10, 75, -25, 0, 80, -15);
        Euler(p, "Head", 0, 30, 0);
        Leg(p, "L", -6, 12, 10, -30);
        Leg(p, "R", -20, 8, 35, -30);
    } else {
        // Any name other than front, back and left ends up here as a fall to the right. Only the
        // root and the head are mirrored; the limbs lie the same way for both sides.
        const float s = fall == "left" ? 1.0f : -1.0f;  // a positive root turn about z lays him on his left
        Root(p, 0, 0, 85.0f * s, {-0.35f * s, -0.82f, 0});
        Arms(p, -80, 20, -30, -30, 10, -45);
        Leg(p, "L", -30, 0, 40, 0);
        Leg(p, "R", -15, 0, 25, 0);
        Euler(p, "Head", 0, 0, 15.0f * s);
    }
    return p;
}

// The few breaths a standing or lying soldier takes; added to a posture.
void Breathe(Pose& p, float phase, float a) {
    // The neck turns back part of what the two spine bones add, which steadies the head. The
    // head's own sway runs one radian ahead so that it does not move in step with the chest.
    const float b = std::sin(phase);
    AddX(p, "Spine1", -1.5f * a * b);
    AddX(p, "Spine2", -1.0f * a * b);
    AddX(p, "Neck", 1.0f * a * b);
    AddY(p, "Head", 3.0f * a * std::sin(phase + 1.0f));
    AddZ(p, "L Clavicle", -1.5f * a * b);
    AddZ(p, "R Clavicle", 1.5f * a * b);
}

// The legs and arms of a step cycle; a larger amplitude is a run.
void Stride(Pose& p, float phase, float a, float armSwing, float forearm) {
    const float s = std::sin(phase), c = std::cos(phase);
    // Twice the phase because the body rises once for each leg, highest when the thighs pass each
    // other.
    Bone(p, "").move[1] += 0.03f * a * std::cos(2.0f * phase);
    AddY(p, "Pelvis", -6.0f * a * s);
    AddY(p, "Spine", 3.0f * a * s);
    AddY(p, "Head", -4.0f * a * s);
    for (const char* side : {"L", "R"}) {
        // Puts the right side half a cycle behind the left. The left is positive in this function,
        // the opposite of Leg.
        const float sign = side[0] == 'L' ? 1.0f : -1.0f;
        const float swing = sign * s, recover = sign * c;
        const std::string b = side;
        const float thigh = -30.0f * a * swing;
        // The knee bends only while its leg swings forwards, and squaring makes the bend start and
        // end softly. With an amplitude of 1 at phase 0 the left calf gets 55 and the right 5.
        const float calf = 5.0f + 50.0f * a * std::max(0.0f, recover) * std::max(0.0f, recover);
        AddX(p, b + " Thigh", thigh);
        AddX(p, b + " Calf", calf);
        // Takes back four fifths of the turn from thigh and calf so that the sole stays near
        // level: 0 and 55 give -44.
        AddX(p, b + " Foot", -0.8f * (thigh + calf));
        // Thigh and arm of one side have opposite signs, so each arm swings against its own leg.
        AddX(p, b + " UpperArm", armSwing * swing);
        // Set outright, unlike the other bones, so the forearm bend of the posture is lost. It
        // bends up to 10 more while the arm is in front.
        Bone(p, b + " Forearm").euler[0] = forearm - 10.0f * std::max(0.0f, -swing);
    }
}

// A gesture's target pose on top of a posture, at time t (0..1) of the gesture.
void Style(const std::string& style, Pose& p, float t) {
    // Whole numbers of waves, so these are 0 at the start and end of a gesture and a looped style
    // joins up with itself. Most branches overwrite the bones they name; an unknown style leaves
    // the pose as it was.
    const float w2 = std::sin(kTau * 2.0f * t), w3 = std::sin(kTau * 3.0f * t), w6 = std::sin(kTau * 6.0f * t);
    if (style == "look") {
        Euler(p, "Head", 0, 50.0f * std::sin(kTau * t), 0);
        AddY(p, "Spine2", 10.0f * std::sin(kTau * t));
    } else if (style == "lookleft" || style == "lookright") {
        Euler(p, "Head", 0, style == "lookleft" ? -55.0f : 55.0f, 0);
    } else if (style == "sweat" || style == "helmet") {
        // Both gestures share the rubbing right hand; the left arm is raised for the helmet and
        // hangs for the sweat.
        Arms(p, style == "helmet" ? -160 : 0, 4, style == "helmet" ? -70 : -12, -140, -30, -105 + 10 * w6);
        Euler(p, "Head", 10, 0, 0);
    } else if (style == "cigar") {
        // Cutting off the negative half gives two draws with a rest after each, instead of a
        // constant swing.
        Arms(p, -20, 0, -40, -50 + 10 * std::max(0.0f, w2), -20, -140);
        Euler(p, "Head", -5 + 5 * std::max(0.0f, w2), 0, 0);
    } else if (style == "weapon") {
        Arms(p, -50 + 8 * w3, -10, -60, -45, -10, -70 + 10 * w2);
        Euler(p, "Head", 30, 0, 0);
    } else if (style == "scratch") {
        Arms(p, 0, 4, -12, -150, -40, -130 + 12 * std::sin(kTau * 8.0f * t));
        Euler(p, "Head", 10, 0, 10);
    } else if (style == "talk") {
        Arms(p, 0, 4, -20, -40 + 15 * w3, -10, -80 + 15 * w2);
        Euler(p, "Head", 5 * w3, 20, 0);
    } else if (style == "listen") {
        Euler(p, "Head", 8.0f * w2, 20, 0);
        Arms(p, -10, 4, -30, -10, 4, -30);
    } else if (style == "stretch") {
        Arms(p, -170, 10, -10, -170, 10, -10);
        Euler(p, "Spine1", -10, 0, 0);
        Euler(p, "Head", -15, 0, 0);
    } else if (style == "boots") {
        Euler(p, "Spine", 30, 0, 0);
        Euler(p, "Spine1", 15, 0, 0);
        Euler(p, "Head", 30, 0, 0);
        Leg(p, "L", -25, 0, 0, -20 + 10 * w2);
    } else if (style == "salute") {
        Arms(p, 0, 1, -3, -80, -60, -130);
    } else if (style == "wave") {
        Arms(p, 0, 4, -12, -160, 15 + 25 * w3, -20);
    } else if (style == "touch") {
        Arms(p, -20, 4, -60, -150, -20, -110);
    } else if (style == "point") {
        Arms(p, -10, 30, -80, -90, -10, -5 + 5 * w2);
        Euler(p, "Head", -5, 10, 0);
    } else if (style == "cheer") {
        Arms(p, -170, 15, -30 + 30 * w3, -170, 15, -30 + 30 * w3);
        Euler(p, "Head", -15, 0, 0);
    } else if (style == "binoculars") {
        Arms(p, -60, -30, -130, -60, -30, -130);
        Euler(p, "Head", -5, 25.0f * std::sin(kTau * t), 0);
    } else if (style == "push") {
        Euler(p, "Spine", 25, 0, 0);
        Arms(p, -80, -10, -30, -80, -10, -30);
        // The legs push by turns. With w2 at 1 the left has thigh -35 and calf 40 while the right
        // has -5 and 25.
        Leg(p, "L", -20 - 15 * w2, 0, 25 + 15 * std::max(0.0f, w2), 0);
        Leg(p, "R", -20 + 15 * w2, 0, 25 + 15 * std::max(0.0f, -w2), 0);
    } else if (style == "door") {
        const float reach = Bump(t, 0.0f, 1.0f);
        // The arm stretches as reach grows: upper arm from -40 to -70, forearm from -60 to -20.
        Arms(p, 0, 4, -12, -70 + 30 * (1.0f - reach), -10, -20 - 40 * (1.0f - reach));
        Euler(p, "Spine", 10.0f * reach, 0, 0);
    } else if (style == "steer") {
        // Outward angles are mirrored between the arms, so opposite signs move both hands to the
        // same side, as on a wheel.
        Arms(p, -60, -10 + 15 * w2, -40, -60, -10 - 15 * w2, -40);
    } else if (style == "work" || style == "search" || style == "lay") {
        const float fast = std::sin(kTau * 8.0f * t);
        Arms(p, -55 + 10 * fast, -10, -45, -55 - 10 * fast, style == "search" ? -10 + 30 * w2 : -10, -45);
        Euler(p, "Spine", 30 + (style == "lay" ? 15 : 0), 0, 0);
        Euler(p, "Head", 25, 0, 0);
    } else if (style == "lift") {
        // Stays at 0 for the first half and reaches 1 at about t = 0.83: he bends and grips first,
        // then straightens from a spine angle of 60 to 10.
        const float up = Smooth((t - 0.5f) * 3.0f);
        Euler(p, "Spine", 60 - 50 * up, 0, 0);
        Euler(p, "Spine1", 20 - 15 * up, 0, 0);
        Arms(p, -70 + 20 * up, -10, -30 - 50 * up, -70 + 20 * up, -10, -30 - 50 * up);
        Leg(p, "L", -40 + 35 * up, 4, 60 - 50 * up, -20 + 15 * up);
        Leg(p, "R", -40 + 35 * up, 4, 60 - 50 * up, -20 + 15 * up);
        // Replaces the whole root offset, so any drop or shift from the posture underneath does
        // not count in the target pose.
        Bone(p, "").move = {0, -0.2f * (1.0f - up), 0};
    } else if (style == "cover" || style == "coverleft" || style == "coverright") {
        Arms(p, -35, -10, -110, -20, -5, -95);
        const float look = style == "coverleft" ? -60.0f : style == "coverright" ? 60.0f : 0.0f;
        Euler(p, "Head", -6, look + 8.0f * w2, 0);
    } else if (style == "ears") {
        Arms(p, -120, 70, -120, -120, 70, -120);
        Euler(p, "Head", 15, 0, 0);
    } else if (style == "crank") {
        // Sine on the upper arm and cosine on the forearm carry the hand round instead of to and
        // fro. The right arm has the signs turned, which puts it half a turn behind the left.
        Arms(p, -60 + 25 * std::sin(kTau * 2 * t), -5, -60 + 25 * std::cos(kTau * 2 * t), -60 - 25 * std::sin(kTau * 2 * t),
             -5, -60 - 25 * std::cos(kTau * 2 * t));
    } else if (style == "reload") {
        // Deepest at t = 0.3 and upright again from 0.6; the forearms reach out from -80 to -40
        // and come back with it.
        const float bend = Bump(t, 0.0f, 0.6f);
        Euler(p, "Spine", 45 * bend, 0, 0);
        Arms(p, -70, -10, -40 - 40 * (1 - bend), -70, -10, -40 - 40 * (1 - bend));
    } else if (style == "parachute") {
        Arms(p, -155, 10, -30 + 5 * w2, -155, 10, -30 - 5 * w2);
        Leg(p, "L", -10 + 4 * w2, 0, 15, 10);
        Leg(p, "R", -10 - 4 * w2, 0, 15, 10);
    } else if (style == "land") {
        const float squat = Bump(t, 0.0f, 1.0f);
        // At the deepest point -60, 100 and -40 add up to 0, so the feet stay level while the root
        // sinks by 0.35.
        Leg(p, "L", -60 * squat, 4, 100 * squat, -40 * squat);
        Leg(p, "R", -60 * squat, 4, 100 * squat, -40 * squat);
        Bone(p, "").move = {0, -0.35f * squat, 0};
        Arms(p, -60 * squat, 20, -30, -60 * squat, 20, -30);
    } else if (style == "pick") {
        Euler(p, "Spine", 60, 0, 0);
        Euler(p, "Spine1", 20, 0, 0);
        Arms(p, -70 + 20 * w2, -10, -40, -70 - 20 * w2, -10, -40);
        Leg(p, "L", -30, 4, 40, -10);
        Leg(p, "R", -30, 4, 40, -10);
        Bone(p, "").move = {0, -0.12f, 0};
    } else if (style == "jumpplane") {
        const float leap = Bump(t, 0.2f, 0.9f);
        // The height comes back to 0 by t = 0.9 but the forward distance stays, so he lands ahead
        // of where he began.
        Bone(p, "").move = {0, 0.3f * leap, 0.6f * Smooth(t)};
        Arms(p, -90 * leap, 40, -20, -90 * leap, 40, -20);
        Leg(p, "L", -40 * leap, 4, 70 * leap, 0);
        Leg(p, "R", -40 * leap, 4, 70 * leap, 0);
    } else if (style == "mortar") {
        // A shell lifted to the tube's mouth, let go, and the ears covered when it fires.
        const float lift = Smooth(t * 1.6f) * (1.0f - Smooth((t - 0.66f) * 8.0f));
        // The hands go to the ears from 0.72 to 0.845 and leave them from 0.95 on. This overlaps
        // the end of the lift, and the Lerp calls below turn one move into the other without a
        // jump.
        const float ears = Smooth((t - 0.72f) * 8.0f) * (1.0f - Smooth((t - 0.95f) * 20.0f));
        Arms(p, Lerp(-45 - 55 * lift, -120, ears), Lerp(-10, 70, ears), Lerp(-80 + 40 * lift, -120, ears),
             Lerp(-35 - 60 * lift, -120, ears), Lerp(-8, 70, ears), Lerp(-75 + 40 * lift, -120, ears));
        Euler(p, "Spine", 8 + 10 * lift, 0, 0);
        Euler(p, "Head", 10 * ears, 0, 0);
    } else if (style == "trip") {
        const float trip = Bump(t, 0.1f, 0.9f);
        Euler(p, "Spine", 35 * trip, 0, 0);
        Arms(p, -80 * trip, 20, -20, -70 * trip, 20, -20);
    }
}

// The names must be kept in step with the branches of Style. Only "bolt" has no branch there; the
// fire clips read it themselves.
const std::set<std::string>& Styles() {
    static const std::set<std::string> styles = {
        "look",   "lookleft", "lookright",  "sweat",  "helmet", "cigar",     "weapon",    "scratch", "talk",
        "listen", "stretch",  "boots",      "salute", "wave",   "touch",     "point",     "cheer",   "binoculars",
        "push",   "door",     "steer",      "work",   "search", "lay",       "lift",      "cover",   "coverleft",
        "coverright", "ears", "crank",      "reload", "parachute", "land",   "pick",      "jumpplane", "mortar",
        "trip",   "bolt"};
    return styles;
}

// Ramps in and out over the first and last fifth.
float Envelope(float t) { return Smooth(t / 0.2f) * Smooth((1.0f - t) / 0.2f); }

// The style on top of a pose, weighted.
Pose WithStyle(const Pose& base, const std::string& style, float t, float weight) {
    // The target starts as a copy of the base, so bones the style does not touch blend with
    // themselves and stay put.
    Pose target = base;
    Style(style, target, t);
    return Blend(base, target, weight);
}

// Value at time x of keys (time, value) eased between them.
float Keyed(std::initializer_list<std::pair<float, float>> keys, float x) {
    // Needs at least one key, with times in rising order. Before the first key and after the last,
    // the value at that end is held.
    const std::pair<float, float>* prev = keys.begin();
    if (x <= prev->first) return prev->second;
    for (const auto* k = keys.begin() + 1; k != keys.end(); ++k) {
        // Two keys at the same time cause no division by zero, because x is already past the
        // earlier one and the loop moves on.
        if (x <= k->first) return Lerp(prev->second, k->second, Smooth((x - prev->first) / (k->first - prev->first)));
        prev = k;
    }
    return prev->second;
}

}  // namespace

bool IsClipKind(const std::string& kind) {
    // Holds more kinds than SoldierPose can draw: for idle, walk, fall and wave that function
    // returns false.
    static const std::set<std::string> kinds = {"idle", "walk", "fall",  "wave", "pose", "trans",
                                                "run",  "crouch", "crawl", "turn", "fire", "throw",
                                                "death", "dead", "getup", "drop", "blast", "dragged",
                                                "jump", "act",  "loop"};
    return kinds.count(kind) != 0;
}

bool IsSoldierPosture(const std::string& name) {
    // The same names as the branches of Posture; a new posture has to be added in both places.
    static const std::set<std::string> postures = {"stand", "steady", "alert",   "crouch", "aim",   "aimlow",
                                                   "kneel", "aimkneel", "work",  "prone",  "aimprone", "sit",
                                                   "ground", "slumped", "hatch", "cover"};
    return postures.count(name) != 0;
}

bool IsSoldierStyle(const std::string& name) { return Styles().count(name) != 0; }

// Fills out and returns true; for a kind without a branch it returns false and leaves out
// untouched.
bool SoldierPose(const Clip& clip, int frame, Pose* out) {
    const float n = static_cast<float>(clip.frames);
    const float f = static_cast<float>(frame);
    // Reaches exactly 1 on the last frame, 9 of 10 for instance, so a move ends in its final pose.
    // The clip needs at least two frames, or the divisor is 0.
    const float t = f / (n - 1.0f);                                       // ends on its last frame
    // Divides by all the frames, so with 10 frames and one cycle the last frame stands at 0.9 of a
    // turn and the next step is frame 0 again, with no pose shown twice.
    const float phase = kTau * static_cast<float>(clip.cycles) * f / n;  // loops back to its first
    const float a = clip.amplitude;
    const std::string posture = clip.pose.empty() ? "stand" : clip.pose;
    Pose p = Posture(posture);
    const std::string& k = clip.kind;
    bool styled = false;  // the kind used the style itself
    if (k == "pose") {
        Breathe(p, phase, 0.6f * a);
    } else if (k == "trans") {
        p = Blend(p, Posture(clip.to.empty() ? "stand" : clip.to), Smooth(t));
        Bone(p, "").move[1] += 0.04f * Bump(t, 0.0f, 1.0f);  // weight shifts over the move
    } else if (k == "run") {
        Stride(p, phase, 1.35f * a, 35.0f * a, -85.0f);
        AddX(p, "Spine", 12.0f);
        // Adds to the rise and fall already made by Stride, about 0.08 each way in all at
        // amplitude 1, and keeps the body 0.04 lower throughout.
        Bone(p, "").move[1] += 0.04f * a * std::cos(2.0f * phase) - 0.04f;
    } else if (k == "crouch") {
        // The clip's own posture is dropped for this gait. An arm swing of 0 leaves the upper arms
        // where the rifle is held.
        p = Posture("crouch");
        Stride(p, phase, 0.8f * a, 0.0f, -75.0f);
        AddX(p, "Spine", 15.0f);
    } else if (k == "crawl") {
        p = Posture("prone");
        const float s = std::sin(phase);
        AddX(p, "L UpperArm", 20.0f * a * s);
        AddX(p, "R UpperArm", -20.0f * a * s);
        // The legs are drawn up by turns: with s at 1 the left is fully out and bent and the right
        // lies straight, while the right arm reaches ahead.
        AddZ(p, "L Thigh", -25.0f * a * (0.5f + 0.5f * s));
        AddZ(p, "R Thigh", 25.0f * a * (0.5f - 0.5f * s));
        AddX(p, "L Calf", 40.0f * a * (0.5f + 0.5f * s));
        AddX(p, "R Calf", 40.0f * a * (0.5f - 0.5f * s));
        AddY(p, "Spine", 6.0f * a * s);
    } else if (k == "turn") {
        const float s = std::sin(phase);
        // Each leg lifts only in its own half of the cycle, so one foot is down while the other
        // steps.
        AddX(p, "L Thigh", -15.0f * a * std::max(0.0f, s));
        AddX(p, "L Calf", 25.0f * a * std::max(0.0f, s));
        AddX(p, "R Thigh", -15.0f * a * std::max(0.0f, -s));
        AddX(p, "R Calf", 25.0f * a * std::max(0.0f, -s));
        AddY(p, "Pelvis", 5.0f * a * s);
    } else if (k == "fire") {
        // A kick at every shot, a bolt worked after each for a rifle.
        float kick = 0.0f, bolt = 0.0f;
        for (int m : clip.marks) {
            // The kick is 1 on the shot's frame and falls to about a third after one and a half
            // frames. Shots close together add up, hence the cap of 1.5 below.
            if (f >= static_cast<float>(m)) kick += std::exp(-(f - static_cast<float>(m)) / 1.5f);
            // The hand works the bolt from 6 to 20 frames after the shot, furthest back at 13.
            if (clip.style == "bolt") bolt += Bump(f, static_cast<float>(m) + 6.0f, static_cast<float>(m) + 20.0f);
        }
        kick = std::min(kick, 1.5f) * a;
        AddX(p, "Spine1", -5.0f * kick);
        AddX(p, "Spine2", -3.0f * kick);
        AddX(p, "R UpperArm", 6.0f * kick - 15.0f * bolt);
        AddX(p, "L UpperArm", 4.0f * kick);
        AddX(p, "R Forearm", 25.0f * bolt);
        AddX(p, "Head", -3.0f * kick);
        Bone(p, "").move[2] -= 0.01f * kick;
        Breathe(p, phase, 0.3f);
        // Keeps the gesture step at the end from running, since the style of a fire clip only
        // chooses the bolt.
        styled = true;
    } else if (k == "throw") {
        const float r = clip.marks.empty() ? n / 2.0f : static_cast<float>(clip.marks[0]);
        // The wind-up is complete a third of the way back from the release, but at least two
        // frames before it and not before frame 1. With 30 frames and a release at 15 the times
        // are 10, 15, about 19.7 and 29.
        const float start = std::max(1.0f, r - std::max(2.0f, r / 3.0f));
        const float follow = r + (n - 1.0f - r) / 3.0f;
        const float end = n - 1.0f;
        const float arm = Keyed({{0, 0}, {start, 110}, {r, -100}, {follow, -60}, {end, 0}}, f);
        const float fore = Keyed({{0, 0}, {start, -90}, {r, -10}, {follow, -10}, {end, 0}}, f);
        const float lean = Keyed({{0, 0}, {start, -10}, {r, 15}, {follow, 10}, {end, 0}}, f);
        const float twist = Keyed({{0, 0}, {start, -20}, {r, 20}, {follow, 10}, {end, 0}}, f);
        const float left = Keyed({{0, 0}, {start, -60}, {r, -20}, {follow, 0}, {end, 0}}, f);
        // The throwing arm is set outright and is the only part scaled by the amplitude; the other
        // bones are turned on top of the posture.
        Euler(p, "R UpperArm", arm * a, 0, 10);
        AddX(p, "R Forearm", fore);
        AddX(p, "Spine1", lean);
        AddY(p, "Spine", twist);
        AddX(p, "L UpperArm", left);
    } else if (k == "death" || k == "drop" || k == "blast") {
        // A posture named in to wins over the fall direction, and with neither he falls to the
        // front.
        const Pose end = clip.to.empty() ? DeadPose(clip.fall.empty() ? "front" : clip.fall) : Posture(clip.to);
        if (k == "drop") {
            // Over the sill head first until the split frame; the landing after it.
            const float split = clip.marks.empty() ? n / 2.0f : static_cast<float>(clip.marks[0]);
            Pose over = Posture("stand");
            Root(over, 130, 0, 0, {0, 0.25f, 0.7f});
            Arms(over, -150, 30, -20, -150, 30, -20);
            // Both halves give the pose over the sill on the split frame itself, so the change
            // from one to the other does not show.
            p = f <= split ? Blend(p, over, Smooth(f / split)) : Blend(over, end, Smooth((f - split) / (n - 1.0f - split)));
        } else {
            // From these low postures there is no height for the knees to give way, so the body
            // goes straight to its end pose.
            const bool upright = posture != "kneel" && posture != "prone" && posture != "aimkneel" &&
                                 posture != "aimprone";
            if (upright) {
                // The shot jerks him, the knees give, then he topples.
                Pose buckle = Blend(p, end, 0.15f);
                // Set, not added: the hips are at this height whatever the 15 per cent blend with
                // the end pose gave.
                Bone(buckle, "").move[1] = -0.25f;
                Leg(buckle, "L", -40, 4, 70, -30);
                Leg(buckle, "R", -30, 4, 60, -30);
                p = t < 0.35f ? Blend(p, buckle, Smooth(t / 0.35f)) : Blend(buckle, end, Smooth((t - 0.35f) / 0.65f));
            } else {
                p = Blend(p, end, Smooth(t));
            }
            // A short jerk backwards, strongest at t = 0.15 and over at 0.3, laid on top of the
            // fall.
            AddX(p, "Spine1", -8.0f * Bump(t, 0.0f, 0.3f));
            if (k == "blast") {
                // Thrown off his feet, the limbs flailing in the air.
                Bone(p, "").move[1] += 0.6f * Bump(t, 0.0f, 0.7f);
                // Three swings that grow and then die away by t = 0.8; the opposite signs below
                // throw left and right limbs against each other.
                const float flail = Bump(t, 0.0f, 0.8f) * std::sin(kTau * 3.0f * t);
                AddX(p, "L UpperArm", -60.0f * flail);
                AddX(p, "R UpperArm", 60.0f * flail);
                AddX(p, "L Thigh", -30.0f * flail);
                AddX(p, "R Thigh", 30.0f * flail);
            }
        }
    } else if (k == "dead" || k == "dragged") {
        // In these clips the posture names how the body lies, so the starting pose made above is
        // replaced; without one the fall direction decides.
        const Pose end = clip.pose.empty() ? DeadPose(clip.fall.empty() ? "front" : clip.fall) : Posture(clip.pose);
        p = end;
        // The body settles over the first part of the clip.
        const float settle = 1.0f - Smooth(t / 0.4f);
        Bone(p, "").move[1] += 0.02f * settle;
        AddX(p, "L Forearm", -6.0f * settle);
        AddX(p, "R Forearm", -6.0f * settle);
        if (k == "dragged") {
            // Slides steadily back along z to 0.8 and stays there, while the lift in the next line
            // is gone again by the last frame.
            Bone(p, "").move[2] -= 0.8f * Smooth(t);
            Bone(p, "").move[1] += 0.25f * Bump(t, 0.0f, 1.0f);
        }
    } else if (k == "getup") {
        const Pose lying = DeadPose(clip.fall.empty() ? "front" : clip.fall);
        const Pose kneel = Posture("kneel");
        // Passes exactly through the kneel at the halfway point, where both blends meet.
        p = t < 0.5f ? Blend(lying, kneel, Smooth(t / 0.5f)) : Blend(kneel, Posture(posture), Smooth((t - 0.5f) / 0.5f));
        // Both sways are 0 on the first and last frame, so he starts as he lay and ends in the
        // clean posture.
        AddY(p, "Head", 12.0f * std::sin(kTau * 2.0f * t));  // still dazed
        AddZ(p, "Spine1", 4.0f * std::sin(kTau * 1.5f * t));
    } else if (k == "jump") {
        // Off the ground between t = 0.25 and 0.8. The stride fades out as this grows and returns
        // on landing, so the legs do not run in the air.
        const float air = Bump(t, 0.25f, 0.8f);
        Stride(p, phase, 0.8f * (1.0f - air), 20.0f, -60.0f);
        // A height of 0 or less means none was given and 0.5 is used.
        Bone(p, "").move[1] += (clip.height > 0.0f ? clip.height : 0.5f) * air;
        AddX(p, "L Thigh", -60.0f * air);
        AddX(p, "L Calf", 80.0f * air);
        AddX(p, "R Thigh", -40.0f * air);
        AddX(p, "R Calf", 100.0f * air);
        AddX(p, "L UpperArm", -40.0f * air);
        AddX(p, "R UpperArm", -30.0f * air);
        AddX(p, "Spine", 15.0f * air);
    } else if (k == "act") {
        // The weight is held to 1, so a larger amplitude does not push the gesture beyond its
        // target pose.
        p = WithStyle(p, clip.style, t, Envelope(t) * std::min(a, 1.0f));
        styled = true;
    } else if (k == "loop") {
        Breathe(p, phase, 0.4f);
        // Runs the gesture once per cycle on the looping time and without the envelope, so the
        // last frame leads straight into the first.
        p = WithStyle(p, clip.style, static_cast<float>(clip.cycles) * f / n, std::min(a, 1.0f));
        styled = true;
    } else {
        return false;
    }
    // A gesture on top of a gait or a posture, in and out over the clip.
    if (!styled && !clip.style.empty()) p = WithStyle(p, clip.style, t, Envelope(t));
    *out = std::move(p);
    return true;
}

}  // namespace modelgen
