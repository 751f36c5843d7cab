// The reminder of a lobby account's data: asks the account web pages ("Enc.aspx" for how to
// protect the address, "Send.aspx" to mail the reminder) with blocking HTTP GETs of the lobby
// service's HTTP layer. One reminder serves one request from the main thread.
#pragma once

#include <cstddef>
#include <string>

#include "Platform/Lobby/Http.h"

// The answer buffer of one request: a reply is cut to 63 bytes and always terminated.
inline constexpr std::size_t kReminderAnswerSize = 64;

// The completion handler of both pages' requests: `param` is the caller's zeroed 64-byte buffer;
// it receives the reply's beginning or the English text of the failure.
void ReminderRequestCompleted(EHttpResult result, const char* reply, std::size_t replyLen, void* param);
// The failure text written for a result ("Connection Failed", ... "Unknown Error!").
const char* ReminderResultText(EHttpResult result);

class PasswordReminder {
public:
    // webHost: "http://host:port" of the account pages, no trailing slash.
    explicit PasswordReminder(std::string webHost);
    virtual ~PasswordReminder();
    PasswordReminder(const PasswordReminder&) = delete;
    PasswordReminder& operator=(const PasswordReminder&) = delete;

    bool SetMethods(bool hardWired, const std::string& key, int encryptionMethod, int encodingMethod);
    bool RequestMethods();
    bool Encode();
    bool SendReminder(const std::string& templateName, const std::string& email);
    bool SendReminderForProfile(const std::string& templateName, int profileId);

    // Replaces the text by its query form: every byte outside letters, digits, '-', '.' and '_'
    // becomes %XX, so an address cannot add or end a query parameter. False for an empty text.
    static bool EscapeQueryText(std::string& text);

    const std::string& GetErrorMessage() const { return m_errorMessage; }
    const std::string& GetResponse() const { return m_response; }
    const std::string& GetEmail() const { return m_email; }
    const std::string& GetMethodRequest() const { return m_methodRequest; }
    const std::string& GetSendRequest() const { return m_sendRequest; }
    const std::string& GetCv() const { return m_cv; }
    const std::string& GetKey() const { return m_key; }
    int GetEncryptionMethod() const { return m_encryptionMethod; }
    int GetEncodingMethod() const { return m_encodingMethod; }

private:
    bool Fail(const std::string& message);
    // The request's answer split into words; the first line from the first word on.
    bool Exchange(const std::string& url, std::string words[], int maxWords, int& count, std::string& firstLine);
    bool SendRequest(const std::string& query);

    std::string m_email;
    std::string m_methodRequest;
    std::string m_sendRequest;
    std::string m_cv;
    std::string m_key;
    std::string m_errorMessage;
    std::string m_response;
    std::string m_profileIdText;
    int m_encryptionMethod = -1;
    int m_encodingMethod = -1;
    int m_hardWired = 0;
    std::string m_webHost;
};
