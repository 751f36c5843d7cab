// An image with a number over it: the number drawn twice, in black and in white slightly right
// of and below it, so that it reads on light and dark pictures alike. 99999 means no number.
#pragma once

#include <cstdint>
#include <memory>

#include "Interface3D/Imagen3D.h"
#include "Interface3D/Text3D.h"

namespace uInterface {

class ImageWithNumb : public Imagen3D {
public:
    static constexpr std::int32_t kNoNumber = 99999;

    // The quad and the texts come with Build.
    ImageWithNumb(Composed* parent, const char* name, float value, std::uint32_t data, std::int32_t number,
                  bool centred);
    ~ImageWithNumb() override;

    void SetPosition2D(float x, float y) override;
    void UpdatePosition3D() override;
    void Update() override;
    void Render() override;
    void SetScaleKeepAspect(float height, float factor) override { Imagen3D::SetScaleKeepAspect(height, factor); }

    void Build();
    void SetNumber(std::int32_t number);

    std::int32_t GetNumber() const { return m_number; }
    float GetValue() const { return m_value; }
    std::uint32_t GetData() const { return m_data; }
    bool IsCentred() const { return m_centred; }
    Text3D* GetDarkText() const { return m_dark.get(); }
    Text3D* GetLightText() const { return m_light.get(); }

private:
    // The two texts of the number in the format (printf, one int).
    void MakeTexts(const char* format);

    std::int32_t m_number = kNoNumber;
    std::unique_ptr<Text3D> m_dark;
    std::unique_ptr<Text3D> m_light;
    float m_value = 0.0f;
    std::uint32_t m_data = 0;
    bool m_centred = false;
};

}  // namespace uInterface
