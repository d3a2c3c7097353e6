# Two-letter protocol without the motorised commands.
model 0x00040004
# Unit digits 1 and 0: US survey feet, DDD.MMSS
> Ea<CR><LF>
< Ea,10,0,0,0,100.000,90.3000,45.1530<CR>
= 1
? ReadingSlope 30.48006096
? ReadingV 90.5
? ReadingHz 45.258333333
? ReplyStatus 0
# Metres and gon
> Ea<CR><LF>
< Ea,01,0,0,0,10.000,100.0000,50.0000<CR>
= 1
? ReadingSlope 10
? ReadingV 90
? ReadingHz 45
# International feet and mil
> Ea<CR><LF>
< Ea,22,0,0,0,10.000,1600,3200<CR>
= 1
? ReadingSlope 3.048
? ReadingV 90
? ReadingHz 180
# An unknown unit digit
> Ea<CR><LF>
< Ea,70,0,0,0,10.000,100.0000,50.0000<CR>
= 1
? ReplyStatus 2
# Blanks tidied into commas
> Ea<CR><LF>
< <LF>  Ea 00 ,0  0 0 12.5 90.0000   45.0000  <CR>
= 1
? ReadingSlope 12.5
? ReadingHz 45
# A record that does not start with the request letters
> Ea<CR><LF>
< Ee,00,0,0,0,12.5,90.0000,45.0000<CR>
= 0
# NAK never answers; after "*GLOFF" the guide-light commands go
> *GLOFF<CR><LF>
< <15>
= 0
? GuideLight0Length 0
> *GLON<CR><LF>
< <06>
= 1
> Ee<CR><LF>
< Ee,0,0,0,0,90.0000,45.0000,0.0030,0.0100<CR>
= 1
? LengthTilt 0.008333333
? CrossTilt 0.016666667
? ReplyStatus 0
> Ee<CR><LF>
< Ee,0,0,0,0,90.0000,45.0000,0.0030,E<CR>
= 1
? ReplyStatus 4096
> A<CR><LF>
< A,Theodolite,777,,<CR>
= 1
? InstrumentName "T35517 Theodolite"
? SerialText "T35512 777"
? ProtocolText ""
set PrismApply 1
> B<CR><LF>
< B,0,1,2,0,0,0,0,3,1,4,5,0<CR>
= 1
? PrismConstantCommand "/B 0,1,2,0,0,0,0,3,1,4,5,0<CR><LF>"
? AngleUnitCode 0
? DistanceUnit 0
> C<CR><LF>
< C,1<CR>
= 1
? Edm0Length 10
> Ej<CR><LF>
< Ej,0,0,85<CR>
= 1
? BatteryText "T16562 85%"
# An angle record after DC1: unit code 0, DDDMMSS
> <11>
< 0,903000,451530<CR>
= 1
? TrackV 90.5
? TrackHz 45.258333333
? TrackFresh 1
