#pragma once
// The installation's two secrets: the database administrator password and the password of the
// per-user server logins ("UD_" + user). They are settings, never constants: taken from the
// environment (VUK_DBA_PASSWORD, VUK_USER_PASSWORD) or from the file "vuk.settings" beside the
// program, which is read only when it is a regular file (not a link) of the user running the
// program that no one else may read; otherwise `problem` says why, naming the file. Embedded mode
// needs neither.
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
    // Moves the passwords out of the environment (VUK_DBA_PASSWORD, VUK_USER_PASSWORD; and drops
    // VUK_ADMIN_PASSWORD, which only the first start needs) so that no process the program starts
    // (the document converter, a backup tool) inherits them; load() still sees them. The program
    // calls this once, first thing.
    static void takeSecretsFromEnvironment();
};
