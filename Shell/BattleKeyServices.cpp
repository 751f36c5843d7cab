/*
 * Answers the battle key code's questions from the application control, the mouse state, the game
 * camera, the cursor manager and the drag box. The object holds no state: each call reads or
 * changes those shared objects directly. Camera changes are sent as a T_CameraCommand whose kind
 * selects the mode and decides which other fields are filled in.
 */
#include "Shell/BattleKeyServices.h"

#include "Rts/BaseObject.h"
#include "Rts/BaseUnit.h"
#include "Rts/Interface/InterfaceHolder.h"
#include "Rts/ObjectManager.h"
#include "Shell/Control.h"
#include "Shell/CursorManager.h"
#include "Shell/GameCamera.h"
#include "Shell/InputState.h"

namespace {

// May be null for an action without a record; the callers below read that as neither held nor
// pressed.
const T_ActionState* ActionState(int action) { return C_Control::GetInstancePtr()->GetActionState(action); }

}  // namespace

bool CGameBattleKeyServices::IsActionHeld(int action) const {
    const T_ActionState* state = ActionState(action);
    return state && state->down;
}

bool CGameBattleKeyServices::IsActionPressed(int action) const {
    const T_ActionState* state = ActionState(action);
    return state && state->pressed;
}

// Sets down and leaves pressed alone, so IsActionHeld turns true while IsActionPressed keeps its
// value.
void CGameBattleKeyServices::SetActionHeld(int action) {
    if (T_ActionState* state = C_Control::GetInstancePtr()->GetActionState(action)) state->down = true;
}

int CGameBattleKeyServices::RegisterKey(int virtualKey) { return C_Control::GetInstancePtr()->RegisterKey(virtualKey); }

void CGameBattleKeyServices::GetCursorPosition(int* x, int* y) const {
    const T_MouseState& mouse = GetMouseState();
    *x = mouse.x;
    *y = mouse.y;
}

// The four outputs are written only during a drag; on false the caller must not read them. The
// corners are copied in the holder's order, without sorting, so x0 may be greater than x1 if the
// holder keeps them that way.
bool CGameBattleKeyServices::GetDragBox(int* x0, int* y0, int* x1, int* y1) const {
    const CRTSInterfaceHolder* holder = CRTSInterfaceHolder::GetInstancePtr();
    if (!holder->IsDragging()) return false;
    const int* corners = holder->GetDragCorners();
    *x0 = corners[0], *y0 = corners[1], *x1 = corners[2], *y1 = corners[3];
    return true;
}

int CGameBattleKeyServices::GetCameraMode() const { return CGameCamera::GetInstancePtr()->GetCurrentMode(); }

const void* CGameBattleKeyServices::GetFollowedUnit() const { return CGameCamera::GetInstancePtr()->GetFollowedUnit(); }

// Kind 3 carries the unit to follow; the result is the camera's own answer to the mode change.
bool CGameBattleKeyServices::FollowWithCamera(CRTSBaseObject* unit) {
    T_CameraCommand command;
    command.kind = 3;
    command.unit = unit;
    return CGameCamera::GetInstancePtr()->SetMode(command);
}

void CGameBattleKeyServices::RestorePreviousCameraMode() {
    CGameCamera* camera = CGameCamera::GetInstancePtr();
    T_CameraCommand command;
    // Only previous mode 1 is brought back as it was. Any other becomes 0: a previous mode 3 would
    // need a unit and a mode 2 an eye point, and this command carries neither.
    command.kind = camera->GetPreviousMode() == 1 ? 1 : 0;
    camera->SetMode(command);
}

vector3<float> CGameBattleKeyServices::GetCameraLookAt() const { return CGameCamera::GetInstancePtr()->GetTargetPoint(); }

void CGameBattleKeyServices::LookAt(const vector3<float>& point) { CGameCamera::GetInstancePtr()->LookAt(point); }

void CGameBattleKeyServices::ViewFromPoint(const vector3<float>& eye) {
    CGameCamera* camera = CGameCamera::GetInstancePtr();
    T_CameraCommand command;
    command.kind = 2;
    command.eye = eye;
    // For kind 2 the point field carries angles, not a place: pitch in x and yaw in y. Taking them
    // from the camera keeps its present direction while the eye moves.
    command.point = {camera->GetPitch(), camera->GetYaw(), 0.0f};
    camera->SetMode(command);
}

void CGameBattleKeyServices::SetCursor(int kind) {
    if (CCursorManager* cursors = CCursorManager::GetInstancePtr()) cursors->SetCursor(kind);
}

// Looks at the average position of the selected units. Ids that no longer find a unit are left out
// of both sum and count: with units at x 10 and 30 and one lost id, the sum is 40, the count 2,
// and the camera looks at x 20.
void CGameBattleKeyServices::LookAtSelection() {
    RTSObjectManager* manager = RTSObjectManager::GetInstancePtr();
    vector3<float> sum{};
    int count = 0;
    for (int id : manager->GetSelection())
        if (const C_RTSBaseUnit* unit = manager->GetUnit(id)) sum = sum + unit->GetPositionVector(), ++count;
    // With nothing selected, or no unit found, the camera stays where it is and the division by
    // zero is avoided.
    if (count > 0) LookAt(sum * (1.0f / static_cast<float>(count)));
}

void CGameBattleKeyServices::PlayVoice(int first, int last) {
    C_Control::GetInstancePtr()->PlayVoice(first, last, nullptr, 0, 0, 1.0f);
}

void CGameBattleKeyServices::SetPlayerArmy(int army) { C_Control::GetInstancePtr()->SetPlayerArmy(army); }

void InstallBattleKeyServices() {
    // Static, as the key code holds on to the address after this returns.
    static CGameBattleKeyServices services;
    SetBattleKeyServices(&services);
}
