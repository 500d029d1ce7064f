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
    // Roots of the automatic backup on exit ("BACKUP_C", "BACKUP_D", "BACKUP_E"); the first is the
    // home folder unless set, an empty one is not used.
    QString backupC, backupD, backupE;

    // appPath has a trailing separator. Lines of the file: "DBA_PASSWORD=..." and "USER_PASSWORD=...",
    // "BACKUP_C=/path" and the like.
    static InstallSettings load(const QString& appPath);
};
