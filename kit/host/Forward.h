#pragma once

namespace kit {

class Host;
class TestDriver;

}  // namespace kit
