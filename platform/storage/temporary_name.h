// SPDX-License-Identifier: MIT
#pragma once

// The names of the temporaries a whole-file replacement writes beside its
// target: ".<name>.tmp-XXXXXX".

#include <string>
#include <string_view>

// Six letters or digits, from getrandom or, without entropy, the clock.
std::string random_suffix();

// ".<leaf>.tmp-", the leaf cut so that the temporary still fits NAME_MAX.
std::string temporary_stem(const std::string& leaf);

// Whether name is a temporary of a target whose name ends with target_suffix.
bool is_temporary_name(std::string_view name, std::string_view target_suffix);
