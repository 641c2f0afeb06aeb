#pragma once

#include <QList>
#include <QString>
#include <functional>

class NWData;
namespace platform {
class Preferences;
}

// Households whose figures stress the charts: positive only, a net worth crossing zero
// (fourteen months from −$129,271 to +$125,944 under a goal of $1,000,000, projected on),
// every month negative, a single year, a goal far above the data, 150 categories, 110
// categories of which none holds 2 % (the dashboard's donut showing assets), and names of
// sixty characters with emoji and foreign scripts. Each fills an empty store and saves it.
struct ChartFixtureTable {
    struct Fixture {
        const char *name;
        std::function<void(NWData &store, platform::Preferences &preferences)> fill;
    };
    static const QList<Fixture> &all();
};
