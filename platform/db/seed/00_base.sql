-- Start times (HHMM) of the netting sessions of a work date.
INSERT INTO nettime (netno, strttime) VALUES
    (1, '0930'), (2, '1130'), (3, '1330'), (4, '1530'), (5, '1730')
ON CONFLICT (netno) DO NOTHING;
