#include "platform/x11/incr_assembly.h"

#include <gtest/gtest.h>
