// SafeareaManager.cpp
#include "stage/SafeareaManager.h"

SafeareaManager* SafeareaManager::getInstance() {
    static SafeareaManager* instance = new SafeareaManager();  // lives until the process ends
    return instance;
}
