// Texts bound to a value of the program: each frame the widget compares the value with the one
// it shows and rewrites its text only when it changed. Over int and float the value is shown as
// a whole number followed by a blank; over char the bound string is shown.
#pragma once

#include <array>
#include <cstdint>
#include <type_traits>

#include "Interface3D/Text3D.h"

namespace uInterface {

template <class T>
class Variable : public Text3D {
    static_assert(std::is_same_v<T, int> || std::is_same_v<T, float> || std::is_same_v<T, char>);

public:
    // The longest text a value is written into (and the longest bound string read).
    static constexpr std::size_t kTextBuffer = 500;

    // bold: the last argument of the window files' type-19 element.
    Variable(Composed* parent, const char* name, T initial, const char* face, std::int32_t justification, bool bold);
    ~Variable() override;

    void Update() override;
    void SetJustification(std::int32_t justification) override { Text3D::SetJustification(justification); }
    void SetText(const char* text, bool always) override;
    using Text3D::SetText;

    virtual void RefreshText();
    virtual void FormatInt(int value);
    virtual void FormatFloat(float value);
    virtual void BuildText(const char* text);

    // Shows the value at the address from now on; null binds the widget's own storage again.
    void Bind(T* address);
    T* GetBound() const { return m_bound; }
    T GetLastShown() const { return m_lastShown; }

private:
    T Current() const { return *m_bound; }

    // Four bytes for every T; over char the storage reads as a one-character string.
    std::conditional_t<std::is_same_v<T, char>, std::array<char, 4>, T> m_own{};
    T* m_bound = nullptr;
    T m_lastShown{};
};

extern template class Variable<int>;
extern template class Variable<float>;
extern template class Variable<char>;

}  // namespace uInterface
