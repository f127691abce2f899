#include "platform/x11/uri_list.h"

#include <gtest/gtest.h>
