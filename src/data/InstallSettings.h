#pragma once
// The installation's two secrets: the database administrator password and the password of the
// per-user server logins ("UD_" + user). They are settings, never constants: taken from the
// environment (VUK_DBA_PASSWORD, VUK_USER_PASSWORD) or from the file "vuk.settings" beside the
// program, which is read only when no one but its owner may read it. Embedded mode needs neither.
#include <QString>

struct InstallSettings {
    QString dbaPassword;
    QString userPassword;
    QString problem;  // why the settings file was not used, when it was refused

    // appPath has a trailing separator. Lines of the file: "DBA_PASSWORD=..." and "USER_PASSWORD=...".
    static InstallSettings load(const QString& appPath);
};
