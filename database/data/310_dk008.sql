-- The 008/009 pairs of the standard year (NAM 0): each funding account granted by estimate with the
-- off-balance estimate account it draws on, the advance sub-account (…1) and the actual one (…2), so
-- that the 008/009 run credits the estimate whatever the voucher. Regular funds draw on N0081,
-- irregular and special tasks on N0082, projects on N0091, capital construction on N0092. Fees kept,
-- aid and other revenue are not drawn from an estimate; salary reform (461231) has no estimate
-- account of its own in this chart, so a unit pairs it as its estimate is granted.
INSERT INTO DK008 (NAM, TK_NGUON, TK_HM) VALUES (0, '461211', 'N00811');
INSERT INTO DK008 (NAM, TK_NGUON, TK_HM) VALUES (0, '461211', 'N00812');
INSERT INTO DK008 (NAM, TK_NGUON, TK_HM) VALUES (0, '461221', 'N00821');
INSERT INTO DK008 (NAM, TK_NGUON, TK_HM) VALUES (0, '461221', 'N00822');
INSERT INTO DK008 (NAM, TK_NGUON, TK_HM) VALUES (0, '461251', 'N00821');
INSERT INTO DK008 (NAM, TK_NGUON, TK_HM) VALUES (0, '461251', 'N00822');
INSERT INTO DK008 (NAM, TK_NGUON, TK_HM) VALUES (0, '462121', 'N00911');
INSERT INTO DK008 (NAM, TK_NGUON, TK_HM) VALUES (0, '462121', 'N00912');
INSERT INTO DK008 (NAM, TK_NGUON, TK_HM) VALUES (0, '462122', 'N00911');
INSERT INTO DK008 (NAM, TK_NGUON, TK_HM) VALUES (0, '462122', 'N00912');
INSERT INTO DK008 (NAM, TK_NGUON, TK_HM) VALUES (0, '4411', 'N00921');
INSERT INTO DK008 (NAM, TK_NGUON, TK_HM) VALUES (0, '4411', 'N00922');
