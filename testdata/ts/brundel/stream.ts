# Instruments that send a blank-separated record when their key is pressed:
# millimetres in the project's unit, V and Hz as DDDMMSS.
model 0x00040008
unit feet
>
< 25000 903000 451530
= 1
? ReadingSlope 7.62
? ReadingV 90.5
? ReadingHz 45.258333333
? TrackSlope 7.62
# Two fields: ignored
< 12000 903000
= 0
? ReadingSlope 7.62
# Not while another command is awaited
> Ea<CR><LF>
< 1000 903000 451530
= 0
> <11>
< 1000 900000 0
= 1
? ReadingSlope 0.3048
# The metric twin keeps metres
model 0x80040001
>
< 25000 903000 451530
= 1
? ReadingSlope 25
