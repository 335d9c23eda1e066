/*
 * Forward declarations, for headers that need only the dispatch types' names.
 */
#pragma once

namespace kit {

class Clock;
class ManualClock;
class RunLoop;
class Timer;
class SerialQueue;
class GlobalQueue;

}  // namespace kit
