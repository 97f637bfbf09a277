// SceneFactory.h: the shape of every screen's static scene(): a new scene holding one new layer
// of the screen's class, scaled by the screen scale. A layer whose set-up fails is destroyed and
// the scene is returned empty.
#pragma once

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "stage/SafeareaManager.h"

template <typename Layer>
eng::Scene* createScreenScene(bool scaleByScreen = true) {
    eng::Scene* scene = eng::Scene::create();
    if (!scene) return nullptr;
    Layer* layer = eng::createNode<Layer>();
    if (!layer) return scene;
    if (scaleByScreen) {
        eng::Vec2 scale = SafeareaManager::getInstance()->getScreenScale();
        layer->setScaleX(scale.x);
        layer->setScaleY(scale.y);
    }
    scene->addChild(layer);
    return scene;
}
