// One 3D arrow of an army's planned route on the globe: a green, red or blue arrow model stretched
// between two globe points, with the turn number above its middle in digit models, or a spinning
// bullet instead. The globe army markers create, colour, renumber and delete the arrows. Models go
// through the campaign model host; without a host the arrow keeps its numbers and places only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Comun/Quaternion.h"
#include "Comun/Vector.h"

class CMANArrows3D {
public:
    static constexpr int kGreen = 0;
    static constexpr int kRed = 1;
    static constexpr int kBlue = 2;
    static constexpr int kBulletNumber = -1;
    static constexpr const char* kArrowFiles[3] = {
        "MAN\\Models\\Interface\\Game Interface\\Arrow3D_Green.E3D",
        "MAN\\Models\\Interface\\Game Interface\\Arrow3D_Red.E3D",
        "MAN\\Models\\Interface\\Game Interface\\Arrow3D_Blue.E3D"};
    static constexpr const char* kDigitFile = "MAN\\Models\\Interface\\Game Interface\\Arrow3D_Number%d.E3D";
    static constexpr const char* kArrowTextures = "MAN\\Textures\\Interface\\Game Interface\\";
    static constexpr const char* kBulletFile = "RTS\\Models\\Bullet\\bullet%02d.e3d";
    static constexpr const char* kBulletTextures = "RTS\\Textures\\Bullet\\";
    static constexpr int kLoadMode = 2;

    // A numbered arrow: 0 for none, 2 and up for the turn (only two digits are drawn).
    explicit CMANArrows3D(int number);
    // A bullet arrow with the bullet model number.
    struct BulletTag {};
    CMANArrows3D(BulletTag, int bulletModel);
    ~CMANArrows3D();
    CMANArrows3D(const CMANArrows3D&) = delete;
    CMANArrows3D& operator=(const CMANArrows3D&) = delete;

    void PlaceBetween(const vector3<float>& start, const vector3<float>& end);
    void SetColour(int index);
    void DecrementNumber();
    void UpdateSpin();
    void Draw();
    void Release();
    // The names the globe markers use: stretch between two points, draw.
    void SetEndpoints(const vector3<float>& start, const vector3<float>& end) { PlaceBetween(start, end); }
    void Render() { Draw(); }
    // The shown arrow's scale and opacity (the order-mode pulse).
    void SetScale(const vector3<float>& scale);
    void SetAlpha(float alpha);
    float GetAlpha() const { return m_alpha; }
    // An angle brought into [0, 2 pi).
    static float WrapAngle(float angle);

    int GetModel(int index) const { return index >= 0 && index < 3 ? m_models[index] : -1; }
    bool IsVisible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }
    int GetColour() const { return m_colour; }
    int GetNumber() const { return m_number; }
    const vector3<float>& GetMiddle() const { return m_middle; }
    const std::vector<int>& GetExtras() const { return m_extras; }
    float GetSpinAngle() const { return m_spinAngle; }
    int GetTerritory() const { return m_territory; }
    void SetTerritory(int territory) { m_territory = territory; }
    // The shown arrow model's transform.
    vector3<float> GetPosition() const;
    _TQUATERNION GetRotation() const;
    vector3<float> GetScale() const;
    // Numbers above 99 show 99: only two digits are provided for.
    static constexpr int kMaxShownNumber = 99;
    // The digit file of d (0..9).
    static std::string DigitFile(int digit);
    // The rotation whose matrix has the columns x, y and z.
    static _TQUATERNION RotationFromColumns(const vector3<float>& x, const vector3<float>& y, const vector3<float>& z);

private:
    void LoadArrows();
    void LoadDigits();
    void PlaceExtras();
    int Shown() const { return m_models[m_colour]; }

    int m_models[3] = {-1, -1, -1};
    bool m_visible = false;
    int m_colour = 0;
    int m_number = 0;
    vector3<float> m_middle{};
    std::vector<int> m_extras;
    std::uint32_t m_lastSpinTime = 0;
    float m_spinAngle = 0.0f;
    int m_territory = 0;
    // The shown model's placement, kept so that a colour change carries it over.
    vector3<float> m_position{};
    _TQUATERNION m_rotation{};
    vector3<float> m_scale{1.0f, 1.0f, 1.0f};
    float m_alpha = 1.0f;
};
