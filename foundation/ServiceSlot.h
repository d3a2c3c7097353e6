// The installed provider of a subsystem's service interface. A subsystem says
// in its own small header what it needs of the rest of the program (a class
// whose virtual functions answer "nothing there" by default); the program
// installs its adapter at start-up and tests install fakes. Without an
// installed provider the interface's defaults answer.
//
//     using CoordsServices = ServiceSlot<CCoordsServices>;
//     CoordsServices::Get().SetDatumHorz(key);
#pragma once

template <class Services>
class ServiceSlot {
public:
    // The installed provider, or the interface's defaults.
    static Services& Get()
    {
        static Services defaults;
        Services* installed = Slot();
        return installed ? *installed : defaults;
    }
    // Installs a provider (not owned; null: the defaults again) and returns
    // the one it replaces. Install before the threads that ask are started.
    static Services* Install(Services* services)
    {
        Services* previous = Slot();
        Slot() = services;
        return previous;
    }

private:
    static Services*& Slot()
    {
        static Services* installed = nullptr;
        return installed;
    }
};

// Installs a provider for the life of a scope (tests' fakes), then restores
// the one it replaced.
template <class Services>
class ScopedServices {
public:
    explicit ScopedServices(Services* services) : m_Previous(ServiceSlot<Services>::Install(services)) {}
    ~ScopedServices() { ServiceSlot<Services>::Install(m_Previous); }
    ScopedServices(const ScopedServices&) = delete;
    ScopedServices& operator=(const ScopedServices&) = delete;

private:
    Services* m_Previous;
};
