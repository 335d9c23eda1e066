#pragma once

#include <memory>

struct Pardelle_NavViewControllerDelegate;

// An entry container of the account module as its opener sees it. Stores sit below the
// module's screens, so they hold a container through this and get it from a maker the app
// hands them. Main thread.
class AccountEntry {
public:
    virtual ~AccountEntry() = default;

    virtual void setNavDelegate(std::weak_ptr<Pardelle_NavViewControllerDelegate> delegate) = 0;
    // Slides the panel in over the key window.
    virtual void showView() = 0;
};
