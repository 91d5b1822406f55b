#pragma once
// The panel of the fixture tree.
#include "rules/rate_rule.h"
