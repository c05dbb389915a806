#pragma once
// What a headless run prints: the same seed on the same store prints the same text.

#include <string>

namespace isle {

class Engine;
class Autoplayer;

class GameReport {
public:
    void BeforeFrame(Engine& engine);
    void AfterFrame(Engine& engine);
    void Finish(Engine& engine, const Autoplayer& player);
    std::string ToText(Engine& engine, long frames) const;
    std::string ToJson(Engine& engine, long frames) const;

private:
    std::string sceneAtEnd_;
    size_t objectsAtEnd_ = 0;
    size_t routinesAtEnd_ = 0;
    int sceneLoads_ = 0;
    std::string lastScene_;
};

}  // namespace isle
