#pragma once
// The scene as a tree of objects belongs to the object model: see platform/core/Scene.h.
#include "platform/core/Scene.h"
