/*
 * Shows an order as a 3D arrow from one point to another on a globe centred on the origin, with a
 * number or a turning bullet model above its middle. The sign of m_number picks the extra:
 * positive for digits, negative for the bullet. Constructors load the models, PlaceBetween stores
 * the transform and middle point, and PlaceExtras then works from both, so it has to run after
 * them. UpdateSpin turns the bullet before Draw shows everything.
 */
#include "Manager/OrderArrows.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Comun/Quaternion.h"
#include "Engine/Scene/DynamicObject.h"
#include "Manager/CampaignServices.h"
#include "Manager/MANUnit.h"

namespace {

constexpr float kMinLength = 0.00001f;
constexpr float kDegree = 0.017453292f;
constexpr float kFullTurn = 6.2831855f;
constexpr float kBulletLift = 1.125f;
constexpr float kDigitSpread = 0.5263158f;
constexpr int kRenderPass = 2;
const vector3<float> kBulletScale{2.0f, 2.0f, 2.0f};
const vector3<float> kDigitScale{0.7f, 0.7f, 0.7f};

IMANModelHost& Host() { return *GetMANModelHost(); }

std::uint32_t GameClock() { return static_cast<std::uint32_t>(CampaignServices::GlobeInput().GetGameClockMs()); }

vector3<float> Normalised(vector3<float> v) {
    v.SafeNormalize();
    return v;
}

// The corners come in no assumed order, so the extremes are gathered per axis first. No model
// gives 0, which leaves the extras right at the arrow's middle.
float BoxDiagonal(int instance) {
    if (instance < 0) return 0.0f;
    const T_BBox8 box = Host().GetModelWorldBox(instance);
    vector3<float> lo = box.corner[0], hi = box.corner[0];
    for (const auto& c : box.corner) {
        lo = vector3<float>{std::min(lo.x, c.x), std::min(lo.y, c.y), std::min(lo.z, c.z)};
        hi = vector3<float>{std::max(hi.x, c.x), std::max(hi.y, c.y), std::max(hi.z, c.z)};
    }
    return (hi - lo).Length();
}

// A negative id stands for no model. Callers keep it out of m_extras, so that list is used without
// checks, while m_models may hold it and is tested at each use.
int Load(const std::string& file, const char* textures) {
    const int instance = Host().LoadModel(file, textures, CMANArrows3D::kLoadMode);
    if (instance >= 0) Host().GetModelWorldBox(instance);  // the local box is computed at once
    return instance;
}

}  // namespace

std::string CMANArrows3D::DigitFile(int digit) {
    char name[128];
    std::snprintf(name, sizeof name, kDigitFile, std::clamp(digit, 0, 9));
    return name;
}

_TQUATERNION CMANArrows3D::RotationFromColumns(const vector3<float>& x, const vector3<float>& y, const vector3<float>& z) {
    return QuaternionFromColumns(x, y, z);
}

// The cap comes before the digits are loaded; 0 gives a bare arrow.
CMANArrows3D::CMANArrows3D(int number) : m_number(std::min(number, kMaxShownNumber)) {
    LoadArrows();
    if (m_number > 0) {
        LoadDigits();
        m_lastSpinTime = GameClock();
        m_spinAngle = 0.0f;
    }
}

CMANArrows3D::CMANArrows3D(BulletTag, int bulletModel) : m_number(kBulletNumber), m_territory(0) {
    LoadArrows();
    char name[128];
    std::snprintf(name, sizeof name, kBulletFile, bulletModel);
    const int bullet = Load(name, kBulletTextures);
    if (bullet >= 0) m_extras.push_back(bullet);
    // Starting from the current clock keeps the first UpdateSpin from counting all the time before
    // the bullet existed.
    m_lastSpinTime = GameClock();
    m_spinAngle = 0.0f;
}

CMANArrows3D::~CMANArrows3D() { Release(); }

void CMANArrows3D::LoadArrows() {
    for (int i = 0; i < 3; ++i) m_models[i] = Load(kArrowFiles[i], kArrowTextures);
}

void CMANArrows3D::LoadDigits() {
    // 47 loads 4 then 7, while 7 loads a single model. PlaceExtras relies on the tens coming
    // first.
    if (m_number >= 10) {
        const int tens = Load(DigitFile(m_number / 10), kArrowTextures);
        if (tens >= 0) m_extras.push_back(tens);
    }
    const int units = Load(DigitFile(m_number % 10), kArrowTextures);
    if (units >= 0) m_extras.push_back(units);
}

void CMANArrows3D::PlaceBetween(const vector3<float>& start, const vector3<float>& end) {
    const vector3<float> d = end - start;
    const float length = d.Length();
    // Two points this close give no usable direction, and dividing by their distance would blow
    // up.
    if (length > kMinLength) {
        const vector3<float> f = d / length;
        const vector3<float> n = Normalised(start);
        // The arrow runs along f, and the surface normal at the start fixes its roll, so y leans
        // away from the globe.
        const vector3<float> x = Normalised(Cross(n, f));
        const vector3<float> y = Normalised(Cross(f, x));
        m_rotation = RotationFromColumns(x, y, f);
        m_position = start;
        // Width and height grow with the length but keep a minimum: length 2 gives 1.5, 2.4 and 2.
        m_scale = vector3<float>{0.5f * length + 0.5f, 1.1f * length + 0.2f, length};
        if (Shown() >= 0) {
            Host().SetRotation(Shown(), m_rotation);
            Host().SetPosition(Shown(), m_position);
            Host().SetScale(Shown(), m_scale);
        }
    } else {
        m_visible = false;
    }
    m_middle = (start + end) * 0.5f;
    PlaceExtras();
}

void CMANArrows3D::PlaceExtras() {
    if (m_extras.empty()) return;
    const vector3<float> up = Normalised(m_middle);
    const vector3<float> side = Normalised(Cross(up, vector3<float>{0.0f, 1.0f, 0.0f}));
    const vector3<float> g = Normalised(Cross(side, up));
    const _TQUATERNION orientation = RotationFromColumns(side, up, g);
    const bool bullet = m_number < 0;
    // The lift follows the arrow's current size, so longer arrows carry their extras higher.
    float h = BoxDiagonal(Shown());
    if (bullet) h *= kBulletLift;
    const vector3<float> at = m_middle + up * h;
    for (int extra : m_extras) {
        Host().SetScale(extra, bullet ? kBulletScale : kDigitScale);
        Host().SetRotation(extra, orientation);
        Host().SetPosition(extra, at);
    }
    if (m_extras.size() >= 2) {
        // Measured after the scale is set. A larger diagonal of 1.9 moves each digit 1.0 to its
        // side.
        const float offset = kDigitSpread * std::max(BoxDiagonal(m_extras.front()), BoxDiagonal(m_extras.back()));
        Host().SetPosition(m_extras.front(), at - side * offset);
        Host().SetPosition(m_extras.back(), at + side * offset);
    }
}

void CMANArrows3D::SetColour(int index) {
    if (index < 0 || index > 2 || index == m_colour) return;
    m_colour = index;
    // PlaceBetween and SetScale reach only the shown model, so the newly shown one needs the
    // stored transform.
    if (Shown() >= 0) {
        Host().SetPosition(Shown(), m_position);
        Host().SetScale(Shown(), m_scale);
        Host().SetRotation(Shown(), m_rotation);
    }
}

void CMANArrows3D::DecrementNumber() {
    for (int extra : m_extras) Host().DeleteInstance(extra);
    m_extras.clear();
    --m_number;
    // The arrow itself stays at 0; going from 10 to 9 drops the tens model.
    if (m_number <= 0) return;
    LoadDigits();
    PlaceExtras();
}

void CMANArrows3D::UpdateSpin() {
    if (m_number >= 0 || m_extras.empty()) return;
    const std::uint32_t now = GameClock();
    // One degree per 10 ms: 37 ms gives 3 steps and leaves 7 ms. The unsigned difference survives
    // a clock wrap.
    const std::uint32_t steps = (now - m_lastSpinTime) / 10u;
    // The remainder below 10 ms is kept for the next frame, so the speed holds at any frame rate.
    m_lastSpinTime += steps * 10u;
    m_spinAngle = WrapAngle(m_spinAngle + static_cast<float>(steps) * kDegree);
    // Resets the bullet to its upright orientation, since the yaw below is the total angle and
    // would otherwise pile up each frame.
    PlaceExtras();
    _TQUATERNION yaw;
    yaw.FromAxisAngle(vector3<float>{0.0f, 1.0f, 0.0f}, m_spinAngle);
    const int bullet = m_extras.front();
    Host().SetRotation(bullet, MultiplyQuaternions(Host().GetRotation(bullet), yaw));
}

void CMANArrows3D::Draw() {
    if (Shown() < 0 || !m_visible) return;
    Host().Draw(Shown(), kRenderPass);
    IMANGlobeInput& screen = CampaignServices::GlobeInput();
    float saved[4];
    screen.GetDeviceColour(saved);
    if (m_number > 0) {
        const float digits[4] = {0.75f, 0.75f, 0.0f, saved[3]};
        screen.SetDeviceColour(digits);
    }
    for (int extra : m_extras) {
        // SetAlpha reaches only the arrows, so the extras stay opaque on a faded one.
        Host().SetAlpha(extra, 1.0f);
        Host().Draw(extra, kRenderPass);
    }
    saved[3] = 1.0f;
    screen.SetDeviceColour(saved);
}

void CMANArrows3D::Release() {
    // Ids are reset and the list emptied, so a repeated call deletes nothing twice.
    for (int& model : m_models) {
        if (model >= 0) Host().DeleteInstance(model);
        model = -1;
    }
    for (int extra : m_extras) Host().DeleteInstance(extra);
    m_extras.clear();
}

float CMANArrows3D::WrapAngle(float angle) {
    // A long pause adds many turns at once: fmod keeps the angle small and its precision whole.
    if (!std::isfinite(angle)) return 0.0f;
    float wrapped = std::fmod(angle, kFullTurn);
    if (wrapped < 0.0f) wrapped += kFullTurn;
    // Adding a full turn to a tiny negative angle can round up to exactly a full turn; 0 keeps the
    // result below it.
    return wrapped >= kFullTurn ? 0.0f : wrapped;
}

// The extras keep their height until they are placed again, and the next PlaceBetween replaces
// this scale.
void CMANArrows3D::SetScale(const vector3<float>& scale) {
    m_scale = scale;
    if (Shown() >= 0) Host().SetScale(Shown(), m_scale);
}

void CMANArrows3D::SetAlpha(float alpha) {
    m_alpha = alpha;
    for (int model : m_models)
        if (model >= 0) Host().SetAlpha(model, alpha);
}

vector3<float> CMANArrows3D::GetPosition() const { return m_position; }
_TQUATERNION CMANArrows3D::GetRotation() const { return m_rotation; }
vector3<float> CMANArrows3D::GetScale() const { return m_scale; }
