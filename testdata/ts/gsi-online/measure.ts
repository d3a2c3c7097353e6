# A full measurement of the GSI Online model: angles in GSI-16 words, the
# distance after a refused and then an accepted "SET/160/0".
model 0x00010002
> GET/M/WI21<CR><LF>
< *21.104+0000000012345300 
= 1
? ReadingHz 123.758333333333
> GET/M/WI22<CR><LF>
< *22..03+0000000009012345 
= 1
? ReadingV 90.12345
? TrackHz 123.758333333333
> SET/160/0<CR><LF>
< ?
= 1
> GET/M/WI31<CR><LF>
< *31..00+0000000000025123 
= 1
? ReadingSlope 25.123
? ReplyStatus 0
> GET/M/WI31<CR><LF>
< *21..00+0000000000025123 
= 0
< *31..00+000000000002
= 0
