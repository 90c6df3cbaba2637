#pragma once
// Asking the system to sleep, log the user off, reboot or power off. The platform layer asks the
// login manager; tests record the requests.
namespace quarrix {

enum class PowerRequest { Suspend, Hibernate, LogOff, Reboot, PowerOff };

class PowerPort {
public:
    virtual ~PowerPort() = default;
    // `force`: no authentication prompt and no waiting for other programs, where the system allows.
    // False when the system refused; the port has then said why on stderr.
    virtual bool request(PowerRequest request, bool force) = 0;
};

// Until the platform layer installs the real one, requests are refused on stderr.
PowerPort& powerPort();
void setPowerPort(PowerPort* port);

} // namespace quarrix
