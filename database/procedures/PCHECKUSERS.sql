-- PCHECKUSERS: returns nothing; brings the membership of the role VUK_USER in line with USERS: the
-- server login "UD_" + user name of every user that the server holds (SYSUSER) gets the role, and a
-- "UD_" login whose user no longer exists loses it. Only names found in SYSUSER or in the role's
-- grants are used, quoted as identifiers.
SET TERM ^;
CREATE OR ALTER PROCEDURE PCHECKUSERS
AS
DECLARE VARIABLE LOGIN VARCHAR(100);
BEGIN
  FOR SELECT TRIM(S.USERNAME) FROM SYSUSER S
      WHERE EXISTS (SELECT 1 FROM USERS U WHERE 'UD_' || UPPER(TRIM(U.USERNAME)) = TRIM(S.USERNAME))
        AND NOT EXISTS (SELECT 1 FROM RDB$USER_PRIVILEGES P
                        WHERE P.RDB$RELATION_NAME = 'VUK_USER' AND P.RDB$PRIVILEGE = 'M'
                          AND TRIM(P.RDB$USER) = TRIM(S.USERNAME))
      INTO :LOGIN DO
    EXECUTE STATEMENT 'GRANT VUK_USER TO USER "' || REPLACE(LOGIN, '"', '""') || '"';
  FOR SELECT DISTINCT TRIM(P.RDB$USER) FROM RDB$USER_PRIVILEGES P
      WHERE P.RDB$RELATION_NAME = 'VUK_USER' AND P.RDB$PRIVILEGE = 'M' AND P.RDB$USER STARTING WITH 'UD_'
        AND NOT EXISTS (SELECT 1 FROM USERS U WHERE 'UD_' || UPPER(TRIM(U.USERNAME)) = TRIM(P.RDB$USER))
      INTO :LOGIN DO
    EXECUTE STATEMENT 'REVOKE VUK_USER FROM USER "' || REPLACE(LOGIN, '"', '""') || '"';
END^
SET TERM ;^
