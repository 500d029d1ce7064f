-- Backup history keys.
CREATE SEQUENCE GEN_HISTORY_ID;
