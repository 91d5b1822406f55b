#pragma once
// A rule that reaches up into the panel: the include check must refuse it.
#include "core/panel.h"
