-- The menu tree of the main window without a user (ID = the item's position in the bar manager).
CREATE TABLE MENU (
  ID         INTEGER NOT NULL,
  PID        INTEGER,
  CAPTION    VARCHAR(360),
  ENABLED    SMALLINT DEFAULT 0,
  CONSTRAINT PK_MENU PRIMARY KEY (ID)
);
