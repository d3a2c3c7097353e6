# Two-letter protocol, motorised model: measurement, acknowledgements,
# tracking records sent by the instrument, identity, remote key.
model 0x00040001
# A full measurement in metres: V 90 30 00, Hz 45 15 30
> Ea<CR><LF>
< Ea,00,0,0,0,25.1234,90.3000,45.1530<CR>
= 1
? ReadingSlope 25.1234
? ReadingV 90.5
? ReadingHz 45.258333333
? TrackFresh 1
? ReplyStatus 0
# Field 1 beginning with 1: feet
> Ea<CR><LF>
< Ea,10,0,0,0,100.0,90.0000,0.0000<CR>
= 1
? ReadingSlope 30.48
# ACK while the data reply is awaited answers nothing; after "*ST0" it does
> Ea<CR><LF>
< <06>
= 0
> *ST0<CR><LF>
< <06>
= 1
> *ST1<CR><LF>
< <15>
= 1
# NAK after "*/PG ": the reflector error
> */PG 1<CR><LF>
< <15>
= 1
? ReplyStatus 524288
? LastError 524288
> *TBON<CR><LF>
< E575<CR>
= 1
? ReplyStatus 512
> *SJ 1<CR><LF>
< OK<CR>
= 1
? ReplyStatus 0
# "B" in feet: tracking distances come in feet
> B<CR><LF>
< B,1,0,0,0,0,0,0,0,0,0,0<CR>
= 1
? RoboticDistanceUnit 2
# A tracking record with no command awaited: stored, releases nobody
>
< *ST 5 70 10.0000 80.0000 50.0<CR>
= 0
? TrackHz 10
? TrackV 80
? TrackSlope 15.24
? LockState 1
? RoboticBatteryText "Battery: 70%"
# The same record while "*ST1" is awaited answers it
> *ST1<CR><LF>
< *ST 3 60 10.0000 80.0000 50.0<CR>
= 1
? LockState 0
? RoboticBatteryText "Battery: 60%"
# A record of five fields is not a tracking record
>
< *ST 5 70 10.0000 80.0000<CR>
= 0
? LockState 0
> A<CR><LF>
< A,Motorised,12345,P2,F3.1<CR>
= 1
? InstrumentName "T35517 Motorised"
? SerialText "T16560 12345"
? ProtocolText "T35519 P2"
? FirmwareText "T35520 F3.1"
? BatteryText "Battery: 60%"
# The instrument's measure key
>
< *RCA<CR>
= 0
? BarCommands 1
# Tilts: DDD.MMSS, negated
> Ee<CR><LF>
< Ee,0,0,0,0,90.0000,45.0000,0.0030,-0.0015<CR>
= 1
? LengthTilt -0.008333333
? CrossTilt 0.004166667
? ReplyStatus 0
