#include "platform/x11/drop_types.h"

#include <gtest/gtest.h>
