// SceneCatalog.h: the one place that knows every screen and registers its creator.
#pragma once

void registerScenes();
