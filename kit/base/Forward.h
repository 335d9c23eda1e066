/*
 * Lets headers name Json and Object without their full definitions; Json keeps members in
 * insertion order.
 */
#pragma once

#include <nlohmann/json_fwd.hpp>

namespace kit {

using Json = nlohmann::ordered_json;
class Object;

}  // namespace kit
