#include "Interface3D/Variable.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "Engine/Scene/DynamicObject.h"
#include "Interface3D/UIObjectManager.h"

namespace uInterface {

namespace {

// Toward zero, within the range of int; not-a-number shows 0.
int TruncatedToInt(float value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0f) return std::numeric_limits<int>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

}  // namespace

template <class T>
Variable<T>::Variable(Composed* parent, const char* name, T initial, const char* face, std::int32_t justification,
                      bool bold)
    : Text3D(parent, name, "0", 1, 0, justification, bold, face) {
    m_type = UI_TYPE_VARIABLE;
    m_sizeClass = 1;
    m_justification = justification;
    if constexpr (std::is_same_v<T, char>) {
        m_own = {initial, 0, 0, 0};
        m_bound = m_own.data();
    } else {
        m_own = initial;
        m_bound = &m_own;
    }
    m_lastShown = initial;
    RefreshText();
    // Values are read, not typed into: the focus chain passes them by.
    m_focusable = false;
}

template <class T>
Variable<T>::~Variable() = default;

template <class T>
void Variable<T>::Bind(T* address) {
    if constexpr (std::is_same_v<T, char>)
        m_bound = address ? address : m_own.data();
    else
        m_bound = address ? address : &m_own;
    m_lastShown = Current();
    RefreshText();
}

template <class T>
void Variable<T>::Update() {
    const T value = Current();
    // A float that is not a number never equals what is shown, so it is shown again.
    if (!(value == m_lastShown)) {
        m_lastShown = value;
        RefreshText();
        Invalidate();
    }
    Text3D::Update();
}

template <class T>
void Variable<T>::RefreshText() {
    if constexpr (std::is_same_v<T, int>) {
        FormatInt(*m_bound);
    } else if constexpr (std::is_same_v<T, float>) {
        FormatFloat(*m_bound);
    } else {
        // The bound string, read no further than the text buffer.
        const std::string text(m_bound, strnlen(m_bound, kTextBuffer - 1));
        SetText(text.c_str(), true);
    }
}

template <class T>
void Variable<T>::FormatInt(int value) {
    char buffer[kTextBuffer];
    std::snprintf(buffer, sizeof buffer, "%d ", value);
    BuildText(buffer);
}

template <class T>
void Variable<T>::FormatFloat(float value) {
    FormatInt(TruncatedToInt(value));
}

template <class T>
void Variable<T>::SetText(const char* text, bool /*always*/) {
    BuildText(text);
}

template <class T>
void Variable<T>::BuildText(const char* text) {
    if (!m_image) {
        m_image = CUIObjectManager::GetInstance().CloneQuad();
        UpdateBoundingBox();
    }
    if (m_fontSize == -1) m_sizeClass = 1;
    // The string shown as it stands, even when empty.
    StoreText(text);
    const std::int32_t id = m_textId;
    m_textId = -1;
    RebuildText(nullptr);
    m_textId = id;
}

template class Variable<int>;
template class Variable<float>;
template class Variable<char>;

}  // namespace uInterface
