// What the online lobby's run tests share: where the log-in and game-list screens put what the
// input scripts click, and the road from the main menu through a new account to the game list.
#pragma once

#include <string>

namespace lobbyrun {

// Fractions of the window.
inline constexpr const char* kLogin = "click 0.5 0.5\n";              // main menu, text 11523
inline constexpr const char* kNewNick = "click 0.8327 0.392\n";       // "Login": the new account's boxes
inline constexpr const char* kNewEmail = "click 0.8327 0.423\n";
inline constexpr const char* kNewPassword = "click 0.8327 0.454\n";
inline constexpr const char* kNewAccount = "click 0.735 0.507\n";
inline constexpr const char* kMessageOk = "click 0.5 0.534\n";
inline constexpr const char* kLogIn = "click 0.2637 0.505\n";
inline constexpr const char* kFirstGame = "click 0.3 0.35\n";         // "ServerList": the list's first row
inline constexpr const char* kJoin = "click 0.2783 0.7135\n";
inline constexpr const char* kHost = "click 0.7197 0.7135\n";
inline constexpr const char* kStart = "click 0.9375 0.8073\n";        // the rooms' start, the rules' forward

// From the main menu through a new account and the log-in to the game list.
inline std::string LogInAs(const std::string& nick, const std::string& password) {
    return std::string("wait screen MainMenu 60000\n") + "after 300 " + kLogin + "wait screen Login 20000\n" +
           "after 500 " + kNewNick + "type " + nick + "\n" + "after 300 " + kNewEmail + "type " + nick +
           "@example.org\n" + "after 300 " + kNewPassword + "type " + password + "\n" + "repeat\nafter 500 " +
           kNewAccount + "until log \"NewUserResponse success\" 30000\n" +
           // The message closed (the button lies between the panels), the account's nick and
           // password are in the log-in boxes.
           "repeat\nafter 800 " + kMessageOk + "after 500 " + kLogIn + "until log \"JoinTitleCallback\" 30000\n" +
           "wait screen ServerList 20000\n";
}

}  // namespace lobbyrun
