-- User groups and the one administrator. The administrator has no usable password: USERPASS stays
-- NULL until the first run sets it (it then holds a salted hash). No maintenance (DEV) account.
INSERT INTO USERGROUPS (MA_HIEU, TEN_HIEU, ISADMIN) VALUES ('QT', 'Quản trị hệ thống', 1);
INSERT INTO USERGROUPS (MA_HIEU, TEN_HIEU, ISADMIN) VALUES ('KT', 'Kế toán', 0);
INSERT INTO USERS (USERNAME, HO_TEN, USERADMIN, USERPASS, USERGROUP, DEV)
  VALUES ('ADMIN', 'Quản trị hệ thống', 1, NULL, 'QT', 0);
