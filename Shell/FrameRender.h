// The frame render of the campaign and the battle. Least body until the scene render lands.
#pragma once

void RenderFrame();
