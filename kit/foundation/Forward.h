/*
 * Declares kit types by name, for headers needing no full definitions.
 */
#pragma once

namespace kit {

class Paths;
class Preferences;
class NotificationCenter;
class Observation;
struct Notification;
class Settings;
class DeviceIdentity;
class CredentialStore;
class SerialFileWriter;

}  // namespace kit
