/*
 * Gives the value kinds of parameter their printed form, their comparison and their script
 * classes. Print formats through the AI debugger, while Write streams the value and ToText
 * collects what Write produces, so a new layout has to be made in both Print and Write. Equals
 * looks at kind and value and leaves the name out. RegisterParameterScriptBindings has to run on a
 * state before ExportToScript is of use there, because luabind raises an error for an object whose
 * class it does not know.
 */
#include "Ai/Parameter.h"

#include <exception>
#include <sstream>

#include <luabind/luabind.hpp>

#include "Ai/HLAIDebugger.h"
#include "Ai/ParameterScript.h"
#include "Comun/MpPto.h"
#include "Services/Log.h"

namespace AI {

// Write is virtual, so the text is that of the derived kind. The stream is fresh on each call, so
// number formatting starts from the defaults.
std::string CParameter::ToText() const {
    std::ostringstream text;
    Write(text);
    return text.str();
}

namespace {

// Dereferenced without a test: the debugger instance must exist before a parameter is printed.
CHLAIDebugger& Debugger() { return *CHLAIDebugger::GetInstancePtr(); }

}  // namespace

// ---- numerical ----

void CNumericalParameter::ExportToScript() { ExportParameterToScript(this); }

// %f gives six decimals, so 2.5 under the name speed prints as "speed = 2.500000".
void CNumericalParameter::Print() const {
    Debugger().Print(CHLAIDebugger::HIGH_LEVEL_OUTPUT, "%s = %f", GetName().c_str(), static_cast<double>(m_value));
}

// The precision is that of the caller's stream; with the defaults 2.5 is written as "2.5".
std::ostream& CNumericalParameter::Write(std::ostream& stream) const { return stream << GetName() << " = " << m_value; }

// The pointer form of dynamic_cast gives null for another kind, so a mismatch is a plain false and
// no exception. Values are compared exactly, with no tolerance, and a NaN is unequal even to
// itself.
bool CNumericalParameter::Equals(const CParameter& other) const {
    const auto* same = dynamic_cast<const CNumericalParameter*>(&other);
    return same != nullptr && same->m_value == m_value;
}

// ---- vector ----

void CVector3Parameter::ExportToScript() { ExportParameterToScript(this); }

void CVector3Parameter::Print() const {
    Debugger().Print(CHLAIDebugger::HIGH_LEVEL_OUTPUT, "%s = ( %f, %f, %f )", GetName().c_str(),
                     static_cast<double>(m_value.x), static_cast<double>(m_value.y), static_cast<double>(m_value.z));
}

std::ostream& CVector3Parameter::Write(std::ostream& stream) const {
    return stream << GetName() << " = ( " << m_value.x << ", " << m_value.y << ", " << m_value.z << " )";
}

bool CVector3Parameter::Equals(const CParameter& other) const {
    const auto* same = dynamic_cast<const CVector3Parameter*>(&other);
    return same != nullptr && same->m_value.x == m_value.x && same->m_value.y == m_value.y &&
           same->m_value.z == m_value.z;
}

// ---- string ----

void CStringParameter::ExportToScript() { ExportParameterToScript(this); }

// The value goes in as an argument and not as the format, so a percent sign in it is harmless.
// c_str() ends the output at an embedded zero character, which Write would pass on.
void CStringParameter::Print() const {
    Debugger().Print(CHLAIDebugger::HIGH_LEVEL_OUTPUT, "%s = %s", GetName().c_str(), m_value.c_str());
}

std::ostream& CStringParameter::Write(std::ostream& stream) const { return stream << GetName() << " = " << m_value; }

bool CStringParameter::Equals(const CParameter& other) const {
    const auto* same = dynamic_cast<const CStringParameter*>(&other);
    return same != nullptr && same->m_value == m_value;
}

// ---- boolean ----

void CBooleanParameter::ExportToScript() { ExportParameterToScript(this); }

void CBooleanParameter::Print() const {
    Debugger().Print(CHLAIDebugger::HIGH_LEVEL_OUTPUT, "%s = %s", GetName().c_str(), m_value ? "True" : "False");
}

std::ostream& CBooleanParameter::Write(std::ostream& stream) const { return stream << GetName() << " = " << m_value; }

bool CBooleanParameter::Equals(const CParameter& other) const {
    const auto* same = dynamic_cast<const CBooleanParameter*>(&other);
    return same != nullptr && same->m_value == m_value;
}

// ---- scripts ----

void RegisterParameterScriptBindings(lua_State* state) {
    if (state == nullptr) return;
    using luabind::class_;
    using luabind::constructor;
    // luabind reports failed registration by exception; it ends here in the log, and the caller
    // gets no sign of it.
    try {
        // The inner parentheses let the commas chain the classes into one scope, registered in the
        // order written. "Parameter" must stay first, as the others name it as their base; it has
        // no constructor because the C++ class is abstract.
        luabind::module(state)[(
            class_<CParameter>("Parameter")
                .def("GetName", &CParameter::GetName)
                .def("Print", &CParameter::Print),
            class_<CNumericalParameter, CParameter>("NumericalParameter")
                .def(constructor<std::string, float>())
                .def("SetValue", &CNumericalParameter::SetValue)
                .def("GetValue", &CNumericalParameter::GetValue),
            class_<CVector3Parameter, CParameter>("Vector3Parameter")
                .def(constructor<std::string, float, float, float>())
                .def(constructor<std::string, const vector3<float>&>())
                .def(constructor<std::string, const T_MpPto&>())
                .def("SetValue", &CVector3Parameter::SetValue)
                .def("GetValue", &CVector3Parameter::GetValue),
            class_<CStringParameter, CParameter>("StringParameter")
                .def(constructor<std::string, std::string>())
                .def("SetValue", &CStringParameter::SetValue)
                .def("GetValue", &CStringParameter::GetValue),
            class_<CBooleanParameter, CParameter>("BooleanParameter")
                .def(constructor<std::string, bool>())
                .def("SetValue", &CBooleanParameter::SetValue)
                .def("GetValue", &CBooleanParameter::GetValue))
        ];
    } catch (const std::exception& error) {
        ZR_LOG(LOG_LEVEL_ERROR, "AI::RegisterParameterScriptBindings", "%s", error.what());
    }
}

}  // namespace AI
