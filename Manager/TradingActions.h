// The clause kinds of a treaty offer, as the diplomacy window, the treaty AI's scripts and the
// network treaty message number them. NO_ACTION is the kind of an empty clause.
#pragma once

enum diplomatic_trading_action : int {
    MONEY = 0,
    LOAN = 1,
    CREDIT = 2,
    PETROLEUM = 3,
    RAW_MATERIAL = 4,
    TECHNOLOGY = 5,
    EMBARGO = 6,
    WAR_DECLARATION = 7,
    PEACE_DECLARATION = 8,
    SURRENDER = 9,
    ANNEXATION = 10,
    GRANT_TERRITORY = 11,
    TRUCE = 12,
    RIGHT_PASS = 13,
    NON_AGRESSION = 14,
    MUTUAL = 15,
    PROTECTION = 16,
    ALLIANCE = 17,
    NON_USE_ATOMIC_BOMB = 18,
    GLOBAL_ALLIANCE = 19,
    GLOBAL_ALLIANCE_CANCELATION = 20,
    RIGHT_PASS_CANCELATION = 21,
    PROTECTION_CANCELATION = 22,
    MUTUAL_CANCELATION = 23,
    NO_ACTION = 25,
};

inline constexpr int kTradingActionCount = 24;

inline constexpr bool IsTradingAction(int kind) { return kind >= 0 && kind < kTradingActionCount; }
