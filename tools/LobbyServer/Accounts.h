#pragma once
// Lobby accounts: nick, e-mail and a salted slow hash of the password, with profile ids from
// 100000 up. Kept in memory, or in a file rewritten safely (temporary name, then rename) after
// every new account. The password itself is never stored, logged or echoed.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace lobby {

// Results of a new account (0 success) and of a log-in (0 success), as the presence service
// reports them.
enum : int {
    kNewUserGeneral = 512,
    kNewUserBadNick = 513,
    kNewUserBadPassword = 514,
    kNewUserBadEmail = 515,
    kNewUserNickInUse = 516,
    kLoginGeneral = 256,
    kLoginBadNick = 258,
    kLoginBadEmail = 259,
    kLoginBadPassword = 260,
};

class CAccounts {
public:
    struct SAccount {
        std::uint32_t profile = 0;
        std::string nick;
        std::string email;
        std::string hash;
    };

    explicit CAccounts(int hashCost = 5) : m_hashCost(hashCost) {}
    void SetHashCost(int cost) { m_hashCost = cost; }

    // Reads the accounts file (a missing file is an empty one) and keeps saving to it.
    bool Load(const std::string& path, std::string* error);

    // 0 or one of the new-user results; text says why.
    int NewUser(const std::string& nick, const std::string& email, const std::string& password, std::string* text);
    // The two halves of NewUser, so the slow hash can be made elsewhere: the checks (0 when the
    // account may be made), then the account with its hash (the nick checked again).
    int CheckNewUser(const std::string& nick, const std::string& email, const std::string& password, std::string* text) const;
    int AddUser(const std::string& nick, const std::string& email, const std::string& hash, std::string* text);
    // The half of Login before the password's hash: 0 and the account, or the failure.
    int FindLogin(const std::string& nick, const std::string& email, const SAccount** found, std::string* text) const;
    int HashCost() const { return m_hashCost; }
    // 0 and the profile id, or one of the log-in results.
    int Login(const std::string& nick, const std::string& email, const std::string& password, std::uint32_t* profile,
              std::string* text);

    // One-use proof that a log-in of this profile succeeded, asked for by its chat connection.
    std::string IssueTicket(std::uint32_t profile);
    bool HasTicket(std::uint32_t profile, const std::string& ticket) const;
    bool TakeTicket(std::uint32_t profile, const std::string& ticket);

    const SAccount* ByNick(const std::string& nick) const;
    const SAccount* ByProfile(std::uint32_t profile) const;
    // The e-mail of the account of a nick or e-mail address; empty when none.
    std::string EmailOf(const std::string& nickOrEmail) const;
    std::size_t Size() const { return m_accounts.size(); }

private:
    bool Save(std::string* error) const;

    int m_hashCost;
    std::string m_path;
    std::vector<SAccount> m_accounts;
    std::unordered_map<std::string, std::size_t> m_byNick;  // lower-case nick
    std::unordered_multimap<std::uint32_t, std::string> m_tickets;
};

// The salted slow hash of a password ($y$), empty on failure; whether a password has a hash.
// Both are safe on any thread.
std::string HashPassword(const std::string& password, int cost);
bool CheckPassword(const std::string& password, const std::string& hash);

// Lower-case ASCII copy: nicks and e-mails compare without case.
std::string LowerAscii(const std::string& s);
// Random bytes from the system, as lower-case hex.
std::string RandomHex(std::size_t bytes);

}  // namespace lobby
