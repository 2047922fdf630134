// An effect type of the tests' own: it records every call it receives in one shared journal, so a
// test can see which effect was initialised, updated or destroyed, with what, and in which order.
#pragma once
#include "GL3D/Effect.h"

#include <string>
#include <vector>

struct EffectCall
{
    std::string what; // "init", "update", "render" or "destroy"
    std::string effect;
    uint32_t index = 0;
    float time = 0.0f;
    float lastStep = 0.0f;
    std::vector<CVector3> positions;
};

class TestEffect : public GL3D_EFFECT
{
public:
    static std::vector<EffectCall> s_journal;

    TestEffect(const char* name, uint32_t points) : GL3D_EFFECT(name, points) {}
    ~TestEffect() override { Record("destroy", 0.0f, 0.0f); }

    void Update(float time, float lastStep) override { Record("update", time, lastStep); }
    void Render(const CMatrix4&, GL3D_STATECACHE&) override { Record("render", 0.0f, 0.0f); }
    void Init(GL3D_SCENE* scene) override
    {
        initScene = scene;
        Record("init", 0.0f, 0.0f);
    }
    GL3D_EFFECT* Clone() const override { return new TestEffect(*this); }

    GL3D_SCENE* initScene = nullptr;

private:
    void Record(const char* what, float time, float lastStep)
    {
        s_journal.push_back({what, name, index, time, lastStep, attachPositions});
    }
};

inline std::vector<EffectCall> TestEffect::s_journal;
