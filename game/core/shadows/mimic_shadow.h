#pragma once
// MimicShadow: a fake shadow made of a mirror copy of a scene object (the caster), turned away
// from the light. The base kind mirrors its own object (local scale (1, -1, 1)) and keeps it on the
// caster's pose turned by `_lightDirection` (Euler degrees about its own axes); the derived kinds
// build their mirror copy from the caster itself (MimicMeshShadow, MimicSkinnedShadow).
//
// It starts at the end of its first active frame (when every object of the scene has settled)
// and is then placed every late frame of the game manager's managed loop (nothing moves without
// a game manager). Negative scale is drawn with its faces the right way out by the renderer.
//
// Authored fields: "_caster" (an object of the same template, "#Statue"), "_lightDirection",
// "_material" (a material record, given to every renderer of a built copy).
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object_ref.h"
#include "engine/core/routine.h"
#include "engine/render/material.h"
#include "game/core/i_updateable.h"

class MimicShadow : public engine::Component, public IUpdateable {
    QUILLO_COMPONENT(MimicShadow)

public:
    MimicShadow();
    void Fields(engine::Binder& b) override;

    // The start step has run.
    bool Initialised() const { return _init; }
    engine::GameObject* Caster() const { return _caster.Get(); }
    void SetCaster(engine::GameObject* caster) { _caster.Set(caster); }
    const glm::vec3& LightDirection() const { return _lightDirection; }
    void SetLightDirection(const glm::vec3& degrees) { _lightDirection = degrees; }
    const engine::Material& ShadowMaterial() const { return _material; }
    void SetShadowMaterial(const engine::Material& material) { _material = material; }

    // The caster's position and rotation, turned by the light direction. Nothing without a caster.
    void Place();

    void AddUpdateable() override;
    void RemoveUpdateable() override;
    void ManagedLateUpdate() override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The start step of this kind (the base one mirrors and places).
    virtual void StartStep();
    // What this kind does every late frame once started (the base one places).
    virtual void LateStep();
    // Mirror scale for every kind.
    void Mirror();
    // For the copying kinds: a copy of the caster under this object, at this object's origin,
    // keeping only transforms, mesh filters and mesh renderers (nothing else of the caster wakes
    // up in it), every renderer given `_material`. Null without a caster.
    engine::GameObject* BuildCopy();

private:
    engine::Routine InitAtEndOfFrame();

    engine::ObjectRef<engine::GameObject> _caster;
    glm::vec3 _lightDirection{0.0f};
    engine::Material _material;
    bool _init = false;
    bool _initPending = false;
};
