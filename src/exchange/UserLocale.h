#pragma once

// The user's locale moved down to the platform layer, where the store reads it too.
#include "platform/UserLocale.h"

using platform::UserLocale;
