// Named planner parameters: the inputs and outputs of goal and task instances. The planner copies,
// compares, locks, prints and hands them to scripts; every kind is a class of its own with the
// script class of the same purpose. "Lock" reserves AI resources; it is no thread lock.
#pragma once

#include <ostream>
#include <string>
#include <type_traits>

#include "Comun/Vector.h"

struct lua_State;

namespace AI {

class CParameter {
public:
    explicit CParameter(std::string name) : m_name(std::move(name)) {}
    virtual ~CParameter() = default;
    // A new parameter of the same kind, name and value.
    virtual CParameter* Clone() const = 0;
    // Sets the script global named after the parameter to this object (not a copy).
    virtual void ExportToScript() = 0;
    // One line through the AI debugger at HIGH_LEVEL_OUTPUT.
    virtual void Print() const = 0;
    // The same as Print, without a line end.
    virtual std::ostream& Write(std::ostream& stream) const = 0;
    virtual bool HasResource() const = 0;
    virtual void Lock() {}
    virtual void Unlock() {}
    // False for a parameter of another kind.
    virtual bool Equals(const CParameter& other) const = 0;

    const std::string& GetName() const { return m_name; }
    // Write's text.
    std::string ToText() const;

protected:
    CParameter(const CParameter&) = default;
    CParameter& operator=(const CParameter&) = default;
private:
    std::string m_name;
};

// A parameter that stands for an object it does not own (unless a kind says so).
template <class T>
class CPointerParameter : public CParameter {
public:
    CPointerParameter(std::string name, T* pointer) : CParameter(std::move(name)), m_pointer(pointer) {}
    // The object, or null when it no longer stands for a valid one.
    virtual T* GetPointer() = 0;

protected:
    T* m_pointer;
};

class CNumericalParameter final : public CParameter {
public:
    CNumericalParameter(std::string name, float value) : CParameter(std::move(name)), m_value(value) {}
    CParameter* Clone() const override { return new CNumericalParameter(*this); }
    void ExportToScript() override;
    void Print() const override;
    std::ostream& Write(std::ostream& stream) const override;
    bool HasResource() const override { return false; }
    bool Equals(const CParameter& other) const override;
    void SetValue(float value) { m_value = value; }
    float GetValue() const { return m_value; }

private:
    float m_value;
};

class CVector3Parameter final : public CParameter {
public:
    CVector3Parameter(std::string name, float x, float y, float z) : CParameter(std::move(name)), m_value{x, y, z} {}
    CVector3Parameter(std::string name, const vector3<float>& value) : CParameter(std::move(name)), m_value(value) {}
    // A map cell (integer x and z): its corner on the ground plane.
    template <class Cell>
        requires std::is_integral_v<decltype(Cell::x)> && std::is_integral_v<decltype(Cell::z)>
    CVector3Parameter(std::string name, const Cell& cell)
        : CParameter(std::move(name)), m_value{static_cast<float>(cell.x), 0.0f, static_cast<float>(cell.z)} {}
    CParameter* Clone() const override { return new CVector3Parameter(*this); }
    void ExportToScript() override;
    void Print() const override;
    std::ostream& Write(std::ostream& stream) const override;
    bool HasResource() const override { return false; }
    bool Equals(const CParameter& other) const override;
    void SetValue(const vector3<float>& value) { m_value = value; }
    const vector3<float>& GetValue() const { return m_value; }

private:
    vector3<float> m_value;
};

class CStringParameter final : public CParameter {
public:
    CStringParameter(std::string name, std::string value) : CParameter(std::move(name)), m_value(std::move(value)) {}
    CParameter* Clone() const override { return new CStringParameter(*this); }
    void ExportToScript() override;
    void Print() const override;
    std::ostream& Write(std::ostream& stream) const override;
    bool HasResource() const override { return false; }
    bool Equals(const CParameter& other) const override;
    void SetValue(const std::string& value) { m_value = value; }
    const std::string& GetValue() const { return m_value; }

private:
    std::string m_value;
};

class CBooleanParameter final : public CParameter {
public:
    CBooleanParameter(std::string name, bool value) : CParameter(std::move(name)), m_value(value) {}
    CParameter* Clone() const override { return new CBooleanParameter(*this); }
    void ExportToScript() override;
    void Print() const override;
    std::ostream& Write(std::ostream& stream) const override;
    bool HasResource() const override { return false; }
    bool Equals(const CParameter& other) const override;
    void SetValue(bool value) { m_value = value; }
    bool GetValue() const { return m_value; }

private:
    bool m_value;
};

// The script classes "Parameter", "NumericalParameter", "Vector3Parameter", "StringParameter" and
// "BooleanParameter". Once per state; the 3D vector's class must be bound before.
void RegisterParameterScriptBindings(lua_State* state);

}  // namespace AI
