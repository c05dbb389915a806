#include "app/Autoplayer.h"

#include "platform/Engine.h"

namespace isle {

void Autoplayer::BeforeFrame(Engine& engine) { (void)engine; }

}  // namespace isle
