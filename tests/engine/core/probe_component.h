#pragma once
// Probe: a component that writes every lifecycle call it receives to a shared journal, as
// "<tag>.<Hook>", so tests can compare whole call sequences.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"

using Journal = std::vector<std::string>;

class Probe : public engine::Component {
    QUILLO_COMPONENT(Probe)

public:
    Probe(std::string tag, Journal& journal, int order = 0, bool updates = true)
        : _tag(std::move(tag)), _journal(&journal), _order(order) {
        if (updates)
            SetUpdatePhases(engine::UpdatePhase::Update | engine::UpdatePhase::FixedUpdate |
                            engine::UpdatePhase::LateUpdate);
    }
    int ExecutionOrder() const override { return _order; }
    const std::string& Tag() const { return _tag; }

protected:
    void Awake() override { Write("Awake"); }
    void OnEnable() override { Write("OnEnable"); }
    void Start() override { Write("Start"); }
    void OnDisable() override { Write("OnDisable"); }
    void OnDestroy() override { Write("OnDestroy"); }
    void Update() override { Write("Update"); }
    void FixedUpdate() override { Write("FixedUpdate"); }
    void LateUpdate() override { Write("LateUpdate"); }

private:
    void Write(const char* hook) { _journal->push_back(_tag + "." + hook); }
    std::string _tag;
    Journal* _journal;
    int _order;
};

// Another type with its own order (for type-order tests).
class EarlyProbe : public Probe {
    QUILLO_COMPONENT(EarlyProbe)

public:
    EarlyProbe(std::string tag, Journal& journal) : Probe(std::move(tag), journal, -100) {}
};
