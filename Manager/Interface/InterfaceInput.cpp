// Placeholder bodies until this file is written.
#include "Manager/Interface/InterfaceManager.h"

bool MANInterfaceManager::HandleWindowMessage(HWND /*hwnd*/, UINT /*msg*/, WPARAM /*wParam*/, LPARAM /*lParam*/) { return false; }
void MANInterfaceManager::QueueInputEvent(const InterfaceInputEvent& /*event*/) {}
bool MANInterfaceManager::ProcessInputQueue() { return false; }
bool MANInterfaceManager::ProcessInputQueueStamped() { return false; }
bool MANInterfaceManager::ProcessMouseEvent(const InterfaceInputEvent& /*event*/) { return false; }
void MANInterfaceManager::ActivateWindowUnderCursor(const InterfaceInputEvent& /*event*/) {}
void MANInterfaceManager::MakeClickEvent(InterfaceInputEvent* /*event*/) {}
void MANInterfaceManager::MakeInputRecord(InterfaceInputEvent* /*event*/, int /*kind*/, LPARAM /*position*/) {}
T_Ray MANInterfaceManager::GetRayThrough(int /*x*/, int /*y*/) const { return T_Ray{}; }
void MANInterfaceManager::SetCapture(Component* /*component*/, TVoidFunctor* /*functor*/) {}
void MANInterfaceManager::DropCapture() {}
void MANInterfaceManager::FrameStep() {}
