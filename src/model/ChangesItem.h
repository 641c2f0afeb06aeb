#pragma once

// The changes of one chart point against the previous point: net worth, assets and
// liabilities as amounts (value*) and in percent (p*). The line chart and the printable
// summary decide how they are computed.
struct ChangesItem {
    double valueNW = 0.0;
    double valueA = 0.0;
    double valueL = 0.0;
    double pNW = 0.0;
    double pA = 0.0;
    double pL = 0.0;

    bool operator==(const ChangesItem &) const = default;
};
