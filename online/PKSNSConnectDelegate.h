#pragma once

// What the social connect dialog tells the screen that opened it: the connection succeeded,
// the dialog closed, and the outcome of a login or logout it ran. The title panel, the
// settings dialog and the friends page implement it.
class PKSNSConnectDelegate {
public:
    virtual void onConnectSucceeded() = 0;
    virtual void onConnectClosed() = 0;
    virtual void onLogin(bool ok) = 0;
    virtual void onLogout(bool ok) = 0;

protected:
    ~PKSNSConnectDelegate() = default;
};
