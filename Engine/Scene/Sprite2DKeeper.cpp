/*
 * Sets the drawing state once before walking the list, so a state change made by one object's
 * Render carries over to the next.
 */
#include "Engine/Scene/Sprite2DKeeper.h"

#include "Engine/Render/Sprite2D.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/BaseObject.h"

void C_Sprite2DKeeper::RenderAll() {
    C_Video* video = C_Video::GetInstancePtr();
    video->SetTexture(-1, nullptr);
    video->SetBlendMode(0);
    video->SetWorldMatrix(nullptr, 0);
    video->SetFVF(C_Sprite2D::kFvf);
    for (const Node* node = GetHead(); node; node = node->next)
        if (node->object) node->object->Render(-1, false);
}
