#pragma once

#include "browser/webengineversion.h"

// The web engine this process runs its pages on, as the engine library reports it.
WebEngineVersion runningWebEngine();
