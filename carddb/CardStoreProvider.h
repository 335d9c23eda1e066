#pragma once

#include <functional>

class HomeDataManager;

// The card database store, asked for where a query runs, so the store a caller is given can be
// a test's own and the shared one opens on first use.
using CardStoreProvider = std::function<HomeDataManager&()>;
